// End-to-end tests of the zelman binary: golden cases compared byte for
// byte, and runs with standard streams that fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "run_zelman.h"

namespace {

// A golden case (golden.h) run with both outputs to files.
class golden : public ::testing::TestWithParam<std::string> {};

TEST_P(golden, matches_its_expected_output) {
  const golden_case c(ZELMAN_CASES_DIR "/" + GetParam() + "/");
  expect_golden_run(c, c.args);
}

INSTANTIATE_TEST_SUITE_P(cases, golden, ::testing::ValuesIn(case_names(ZELMAN_CASES_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return case_test_name(param.param);
                         });

// A run in a directory holding `manual`, with both outputs to files unless
// the test says otherwise.
struct fixture_run {
  temp_dir dir;
  run_request request;
  explicit fixture_run(const std::string& manual, std::vector<std::string> args = {"topic"}) {
    write_file(dir.file("zelman.txt"), manual);
    request.dir = dir.path();
    request.args = std::move(args);
    request.out.path = dir.file("stdout");
    request.err.path = dir.file("stderr");
  }
  std::string out() const { return read_file(dir.file("stdout")); }
  std::string err() const { return readable_stderr(read_file(dir.file("stderr"))); }
};

// The example manual documents zelman: the keys a user types first find its
// usage, and a key with a space on each side finds a whole keyword only.
TEST(example_manual, help_keys_and_whole_keywords_find_their_sections) {
  const std::string usage = "* USAGE HELP --HELP -H COMMAND INTRO * Using zelman";
  const struct {
    std::string key;
    std::vector<std::string> headings;
  } cases[] = {
      {"--help", {usage}},
      {"-h", {usage}},
      {"file",
       {"* PLACES FILES MANUAL LOCATION * Where zelman finds this manual",
        "* OUTPUT REDIRECT FILE PIPE * Sending the text elsewhere"}},
      {" file ", {"* OUTPUT REDIRECT FILE PIPE * Sending the text elsewhere"}},
  };
  for (const auto& c : cases) {
    fixture_run r(read_file(ZELMAN_EXAMPLE_MANUAL), {c.key});
    EXPECT_EQ(run_zelman(r.request).status, 0) << c.key;
    std::vector<std::string> headings;
    for (const std::string& line : lines_of(r.out())) {
      if (line.compare(0, 2, "* ") == 0) headings.push_back(line);
    }
    EXPECT_EQ(headings, c.headings) << c.key;
  }
}

// A manual of DOS days holds code page 437; a newer one UTF-8. In a UTF-8
// locale a key is tried in code page 437 too, where all its characters are
// there, but never finds a piece of a UTF-8 character; a section is still
// shown once.
TEST(keys, beyond_ascii_find_a_code_page_437_heading_in_a_utf8_locale) {
  const std::string cp437 = frame + "\n* CAF\x82 \xC4 * code page 437\n" + frame + "\none\n";
  const std::string utf8 = frame + "\n* CAF\xC3\xA9 * UTF-8\n" + frame + "\ntwo\n";
  // A-umlaut is C3 84 in UTF-8, and 84h is a-umlaut in code page 437.
  const std::string capital = frame + "\n* \xC3\x84RGER * UTF-8\n" + frame + "\nfour\n";
  const std::string latin1 = frame + "\n* CAF\xE9 * Latin-1\n" + frame + "\nthree\n";
  const struct {
    const char* locale;
    std::string shown;
  } cases[] = {
      {"LC_ALL=C.UTF-8", cp437 + utf8},
      {"LC_ALL=C", utf8},
  };
  for (const auto& c : cases) {
    // "café" and "─" (C4h in code page 437) both match the first section;
    // "ä" finds no section.
    fixture_run r(cp437 + utf8 + capital + latin1, {"caf\xC3\xA9", "\xE2\x94\x80", "\xC3\xA4"});
    r.request.env = {c.locale};
    EXPECT_EQ(run_zelman(r.request).status, 0) << c.locale;
    EXPECT_EQ(r.out(), c.shown) << c.locale;
  }
}

TEST(faults, full_disk_is_reported_and_fails) {
  fixture_run r(sample_manual());
  r.request.out.path = "/dev/full";
  EXPECT_EQ(run_zelman(r.request).status, 1);
  EXPECT_EQ(r.err(), "Cannot write output: No space left on device\n[prompt]\n");
}

TEST(faults, file_that_cannot_grow_is_reported_at_the_first_block) {
  fixture_run r(sample_manual());
  r.request.file_size_limit = 100;
  r.request.err.path = error_pipe;
  const run_outcome outcome = run_zelman(r.request);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(readable_stderr(outcome.err), "Cannot write output: File too large\n[prompt]\n");
  EXPECT_EQ(r.out().substr(0, 41), frame + "\n");
  EXPECT_EQ(r.out().size(), 100u);  // the block was cut short where the file could not grow
}

TEST(faults, file_that_cannot_grow_is_reported_at_the_last_flush) {
  // Less than a block of text: nothing is written before the end of the run.
  fixture_run r(frame + "\n* TOPIC * one\n" + frame + "\nshort\n");
  r.request.file_size_limit = 0;
  r.request.err.path = error_pipe;
  const run_outcome outcome = run_zelman(r.request);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(readable_stderr(outcome.err),
            "[prompt]\nCannot write output: File too large\n[prompt]\n");
}

TEST(faults, closed_stdout_is_reported_and_fails) {
  fixture_run r(sample_manual());
  r.request.out.path.clear();
  EXPECT_EQ(run_zelman(r.request).status, 1);
  EXPECT_EQ(r.err(), "Cannot write output: Bad file descriptor\n[prompt]\n");
}

TEST(faults, closed_stdout_with_nothing_to_show_succeeds) {
  fixture_run r(sample_manual(), {"nothing"});
  r.request.out.path.clear();
  EXPECT_EQ(run_zelman(r.request).status, 0);
  EXPECT_EQ(r.err(), "[prompt]\n");
}

TEST(faults, closed_stdin_goes_on_at_every_prompt) {
  fixture_run r(sample_manual());
  r.request.in.path.clear();
  EXPECT_EQ(run_zelman(r.request).status, 0);
  EXPECT_EQ(lines_of(r.out()).size(), 40u * 8u);
  // 320 lines: a pause before each 24 after the first, and the final one.
  std::string pauses;
  for (int n = 0; n < 320 / 24 + 1; ++n)
    pauses += "[prompt]\n";
  EXPECT_EQ(r.err(), pauses);
}

TEST(faults, closed_stderr_still_shows_the_text) {
  fixture_run r(sample_manual(), {"topic1"});
  r.request.err.path.clear();
  EXPECT_EQ(run_zelman(r.request).status, 0);
  EXPECT_EQ(lines_of(r.out()).size(), 11u * 8u);  // TOPIC1 and TOPIC10 to TOPIC19
}

TEST(faults, directory_in_the_manual_place_counts_as_missing) {
  if (machine_has_a_manual()) GTEST_SKIP() << "this machine has a manual under its root";
  temp_dir dir;
  ASSERT_EQ(mkdir(dir.file("zelman.txt").c_str(), 0755), 0);
  run_request request;
  request.dir = dir.path();
  request.args = {"topic"};
  request.out.path = dir.file("stdout");
  request.err.path = dir.file("stderr");
  EXPECT_EQ(run_zelman(request).status, 1);
  EXPECT_EQ(read_file(dir.file("stdout")), "");
  EXPECT_EQ(read_file(dir.file("stderr")).substr(0, 34), "Cannot find Lumo manual at any of\n");
}

// Another program may have left standard output non-blocking: a full pipe
// then refuses a write until its reader catches up, which is waited for
// rather than taken for lost output.
TEST(faults, non_blocking_pipe_is_waited_for) {
  std::string manual = frame + "\n* TOPIC * long\n" + frame + "\n";
  for (int n = 0; n < 3000; ++n)
    manual += std::string(60, static_cast<char>('a' + n % 26)) + "\n";
  fixture_run r(manual);
  ASSERT_EQ(run_zelman(r.request).status, 0);
  const std::string expected = r.out();
  ASSERT_GT(expected.size(), std::size_t{2} * 65536);  // more than a pipe holds

  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the pipe fills first
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
  });
  r.request.out_descriptor = ends[1];
  const run_outcome outcome = run_zelman(r.request);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

// A device is written unbuffered; the run goes through every page to the
// end, with no message.
TEST(faults, output_to_a_device_runs_to_the_end) {
  fixture_run r(sample_manual());
  r.request.out.path = "/dev/null";
  EXPECT_EQ(run_zelman(r.request).status, 0);
  EXPECT_EQ(r.err(), prompts(14));  // /dev/null as standard input: every prompt goes on
}

TEST(faults, empty_manual_shows_nothing) {
  fixture_run r("");
  EXPECT_EQ(run_zelman(r.request).status, 0);
  EXPECT_EQ(r.out(), "");
  EXPECT_EQ(r.err(), "[prompt]\n");
}

TEST(faults, single_star_manual) {
  fixture_run r("*", {"*"});
  EXPECT_EQ(run_zelman(r.request).status, 0);
  EXPECT_EQ(r.out(), "*");
  EXPECT_EQ(r.err(), "[prompt]\n");
}

TEST(faults, ten_megabyte_line_without_a_line_end) {
  std::string line(std::size_t{10} * 1000 * 1000, 'x');
  // A chunk starts every 99 characters; one near the end is a heading.
  constexpr std::size_t piece = 99;
  const std::size_t heading = piece * 101000;
  line.replace(heading, 13, "* LONG * line");
  fixture_run r(line, {"long"});
  EXPECT_EQ(run_zelman(r.request).status, 0);
  // Each piece of 99 is cut to 80 and given the line end of its row.
  const std::string after = line.substr(heading + 99, 80) + "\n";
  std::string expected = after + line.substr(heading, 80) + "\n" + after;
  for (std::size_t at = heading + 2 * piece; at < line.size(); at += piece) {
    const std::size_t rest = line.size() - at;
    expected += rest >= 80 ? line.substr(at, 80) + "\n" : line.substr(at);
  }
  EXPECT_EQ(r.out(), expected);
}

TEST(faults, random_manual_of_200_megabytes_runs_in_little_memory) {
  temp_dir dir;
  {
    std::mt19937_64 random(7);
    std::ofstream out(dir.file("zelman.txt"), std::ios::binary);
    std::vector<std::uint64_t> block(1 << 17);
    for (int n = 0; n < 200; ++n) {
      for (std::uint64_t& word : block)
        word = random();
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(block.size() * sizeof(std::uint64_t)));
    }
  }
  run_request request;
  request.dir = dir.path();
  request.args = {"\x7f\x7e\x7d"};  // three bytes in a row: seldom in random text
  request.out.path = "/dev/null";
  request.err.path = "/dev/null";
  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(outcome.status, 0);
  // The sanitizers' shadow memory would swamp the reading.
  if (!ZELMAN_SANITIZED) {
    EXPECT_LT(outcome.peak_kib, 16 * 1024);
  }
}

}  // namespace
