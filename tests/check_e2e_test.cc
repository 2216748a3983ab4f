// End-to-end tests of zelman-check: golden cases compared byte for byte, and
// the example manual checked clean.
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "run_zelman.h"

namespace {

std::vector<std::string> lines_in(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> check_case_names() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(ZELMAN_CHECK_CASES_DIR)) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A case is a directory holding `manual`, copied in as zelman.txt or under
// the name in `manual_name`; `args`, one argument a line, "zelman.txt" when
// it is missing and none when it is empty; and the expected `stdout`,
// `stderr` and exit `status`.
class check_golden : public ::testing::TestWithParam<std::string> {};

TEST_P(check_golden, matches_its_expected_output) {
  const std::string cases = ZELMAN_CHECK_CASES_DIR "/" + GetParam() + "/";
  temp_dir dir;
  run_request request;
  request.dir = dir.path();
  if (file_exists(cases + "manual")) {
    std::string name = "zelman.txt";
    if (file_exists(cases + "manual_name")) name = lines_in(read_file(cases + "manual_name")).at(0);
    write_file(dir.file(name), read_file(cases + "manual"));
  } else {
    for (const char* place : {"/zelman.txt", "/zel/zelman.txt", "/zelsrc/zelman.txt"}) {
      if (file_exists(place)) GTEST_SKIP() << "this machine has a manual at " << place;
    }
  }
  request.args = {"zelman.txt"};
  if (file_exists(cases + "args")) request.args = lines_in(read_file(cases + "args"));
  request.out.path = dir.file("stdout");
  request.err.path = dir.file("stderr");

  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(read_file(dir.file("stdout")), read_file(cases + "stdout"));
  EXPECT_EQ(read_file(dir.file("stderr")), read_file(cases + "stderr"));
  EXPECT_EQ(std::to_string(outcome.status) + "\n", read_file(cases + "status"));
}

INSTANTIATE_TEST_SUITE_P(cases, check_golden, ::testing::ValuesIn(check_case_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(example_manual, checks_clean) {
  temp_dir dir;
  run_request request;
  request.dir = dir.path();
  request.args = {ZELMAN_EXAMPLE_MANUAL};
  request.out.path = dir.file("stdout");
  request.err.path = dir.file("stderr");
  EXPECT_EQ(run_zelman(request).status, 0);
  EXPECT_EQ(read_file(dir.file("stdout")), "");
  EXPECT_EQ(read_file(dir.file("stderr")), "");
}

}  // namespace
