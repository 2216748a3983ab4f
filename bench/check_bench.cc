// Benchmarks of zelman-check's --keys and --list pass beside zelman's own
// scan, in memory, on the same manual.
#include <benchmark/benchmark.h>

#include <string>

#include "check.h"
#include "lookup.h"
#include "manual.h"
#include "manual_generator.h"
#include "manual_source.h"

namespace {

const std::string& manual() {
  static const std::string m = [] {
    std::string text;
    manual_generator::generate(64ULL << 20, true, [&](const std::string& t) { text += t; });
    return text;
  }();
  return m;
}

// The sections as --keys and --list find them.
void check_sections(benchmark::State& state) {
  const std::string& m = manual();
  std::size_t sections = 0;
  for (auto _ : state) {
    memory_manual source(m);
    sections = manual_sections(source).size();
    benchmark::DoNotOptimize(sections);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(m.size()));
  state.counters["sections"] = static_cast<double>(sections);
}
BENCHMARK(check_sections)->Unit(benchmark::kMillisecond);

// The whole check, findings and all.
void check_all(benchmark::State& state) {
  const std::string& m = manual();
  for (auto _ : state)
    benchmark::DoNotOptimize(check_manual_text(m).findings.size());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(m.size()));
}
BENCHMARK(check_all)->Unit(benchmark::kMillisecond);

// zelman's scan of the same manual: every star line read, as the sections
// need, and the reader's pass of a key that matches nothing.
void zelman_star_lines(benchmark::State& state) {
  const std::string& m = manual();
  std::vector<char> block(large_manual_block_size);
  for (auto _ : state) {
    memory_manual source(m);
    manual_reader reader(source, {block.data(), block.size()});
    line_buffer line;
    std::size_t lines = 0;
    while (reader.read_star_line(line))
      ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(m.size()));
}
BENCHMARK(zelman_star_lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
