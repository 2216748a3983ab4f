// Benchmarks of the manual reader and of whole lookups, in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "lookup.h"
#include "manual.h"
#include "manual_generator.h"
#include "manual_source.h"
#include "test_host.h"

namespace {

// A host that serves a manual from memory and throws its output away.
class memory_host final : public test_host {
 public:
  explicit memory_host(const std::string& manual, output_kind kind = output_kind::device)
      : manual_(manual), kind_(kind) {}

  bool open_manual_file(const char* dir, const char* path) override {
    return manual_.open_manual_file(dir, path);
  }
  long read_manual(char* buffer, std::size_t size) override {
    return manual_.read_manual(buffer, size);
  }
  void close_manual() override { manual_.close_manual(); }
  output_kind stdout_kind() override { return kind_; }
  bool write_stdout(const char*, std::size_t size) override {
    written += size;
    return true;
  }
  int read_key_byte() override { return ' '; }

  std::size_t written = 0;

 private:
  memory_manual manual_;
  const output_kind kind_;
};

// The block of every reader here, as large as a lookup on POSIX has it.
char block_bytes[large_manual_block_size];
const manual_block block = {block_bytes, sizeof block_bytes};

const std::string& manual(bool crlf) {
  static const std::string manuals[2] = {
      [] {
        std::string m;
        manual_generator::generate(64ULL << 20, false, [&](const std::string& t) { m += t; });
        return m;
      }(),
      [] {
        std::string m;
        manual_generator::generate(64ULL << 20, true, [&](const std::string& t) { m += t; });
        return m;
      }(),
  };
  return manuals[crlf ? 1 : 0];
}

// Reads the whole manual (range(0) chooses CR LF) with read_line, or with
// read_star_line passing over frame lines as a lookup does.
void read_lines(benchmark::State& state, bool star_lines) {
  const std::string& m = manual(state.range(0) != 0);
  for (auto _ : state) {
    memory_manual source(m);
    manual_reader reader(source, block);
    if (star_lines) reader.pass_over_frames();
    line_buffer line;
    std::size_t lines = 0;
    while (star_lines ? reader.read_star_line(line) : reader.read_line(line) != 0)
      ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(m.size()));
}
void read_every_line(benchmark::State& state) {
  read_lines(state, false);
}
void read_star_lines(benchmark::State& state) {
  read_lines(state, true);
}
BENCHMARK(read_every_line)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(read_star_lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A whole lookup: range(0) chooses CR LF, range(1) a key that matches every
// section instead of none.
void lookup(benchmark::State& state) {
  const std::string& m = manual(state.range(0) != 0);
  const bool all = state.range(1) != 0;
  std::size_t shown = 0;
  for (auto _ : state) {
    memory_host h(m, all ? output_kind::file : output_kind::device);
    std::string name = "zelman";
    std::string key = all ? "topic" : "zzzqqq";
    char* argv[] = {&name[0], &key[0]};
    benchmark::DoNotOptimize(lookup_main(2, argv, h, path_syntax{"/", '/', "/", nullptr}, block));
    shown = h.written;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(m.size()));
  state.counters["shown_MiB"] = static_cast<double>(shown) / (1 << 20);
}
BENCHMARK(lookup)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// A lookup in a CR LF manual of star lines only, range(0) its layout
// (bullets, lone stars, boxes; 4, the sections with CR line ends alone and
// no line feed), with keys that match nothing and one each
// of whose letters every bullet line holds.
void lookup_star_lines(benchmark::State& state, const std::vector<std::string>& keys) {
  using manual_generator::layout;
  static const std::string manuals[4] = {
      [] {
        std::string m;
        manual_generator::generate(
            64ULL << 20, true, [&](const std::string& t) { m += t; }, layout::bullets);
        return m;
      }(),
      [] {
        std::string m;
        manual_generator::generate(
            64ULL << 20, true, [&](const std::string& t) { m += t; }, layout::stars);
        return m;
      }(),
      [] {
        std::string m;
        manual_generator::generate(
            64ULL << 20, true, [&](const std::string& t) { m += t; }, layout::boxes);
        return m;
      }(),
      [] {
        std::string m;
        manual_generator::generate(
            64ULL << 20, true, [&](const std::string& t) { m += t; }, layout::cr_only);
        return m;
      }(),
  };
  const std::string& m = manuals[state.range(0) - 1];
  for (auto _ : state) {
    memory_host h(m);
    std::vector<std::string> args = keys;
    std::string name = "zelman";
    std::vector<char*> argv = {&name[0]};
    for (std::string& key : args)
      argv.push_back(&key[0]);
    benchmark::DoNotOptimize(lookup_main(static_cast<int>(argv.size()), argv.data(), h,
                                         path_syntax{"/", '/', "/", nullptr}, block));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(m.size()));
}
void lookup_star_lines_no_match(benchmark::State& state) {
  lookup_star_lines(state, {"zzzqqq"});
}
void lookup_star_lines_common_letters(benchmark::State& state) {
  lookup_star_lines(state, {"items"});
}
BENCHMARK(lookup_star_lines_no_match)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(lookup_star_lines_common_letters)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// range(1) keys that match nothing, each of a letter of its own as its
// seldomest in English (zzzz, qqqq, ... in that order; past 26, pairs of
// two letters), as bench/compare gives them.
void lookup_star_lines_many_keys(benchmark::State& state) {
  const std::string letters = "zqxjkvbpygfwmucldrhsnioate";
  std::vector<std::string> keys;
  for (std::size_t i = 0; i != static_cast<std::size_t>(state.range(1)); ++i) {
    const char a = letters[i % 26];
    const char b = i < 26 ? a : letters[(i + 7) % 26];
    keys.push_back({a, a, b, b});
  }
  lookup_star_lines(state, keys);
}
BENCHMARK(lookup_star_lines_many_keys)
    ->ArgsProduct({{1, 2, 3}, {1, 4, 12, 40}})
    ->Unit(benchmark::kMillisecond);

// A word list's worth of keys, b0001 to b<range(1)>, whose letter b every
// bullet holds twice; and four random words, whose seldomest letters
// bullets hold.
void lookup_star_lines_word_list(benchmark::State& state) {
  std::vector<std::string> keys;
  for (int i = 1; i <= state.range(1); ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "b%04d", i);
    keys.emplace_back(key);
  }
  lookup_star_lines(state, keys);
}
void lookup_star_lines_random_words(benchmark::State& state) {
  lookup_star_lines(state, {"xlzwxuq", "oyhub", "dlphmr", "shaxg"});
}
BENCHMARK(lookup_star_lines_word_list)
    ->ArgsProduct({{1, 3}, {128, 10000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lookup_star_lines_random_words)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
