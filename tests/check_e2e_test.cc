// End-to-end tests of zelman-check: golden cases compared byte for byte, and
// the example manual checked clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_zelman.h"

namespace {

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
  if (exists(cases + "manual")) {
    std::string name = "zelman.txt";
    if (exists(cases + "manual_name")) name = lines_of(read_file(cases + "manual_name")).at(0);
    write_file(dir.file(name), read_file(cases + "manual"));
  } else if (machine_has_a_manual()) {
    GTEST_SKIP() << "this machine has a manual under its root";
  }
  request.args = {"zelman.txt"};
  if (exists(cases + "args")) request.args = lines_of(read_file(cases + "args"));
  request.out.path = dir.file("stdout");
  request.err.path = dir.file("stderr");

  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(read_file(dir.file("stdout")), read_file(cases + "stdout"));
  EXPECT_EQ(read_file(dir.file("stderr")), read_file(cases + "stderr"));
  EXPECT_EQ(std::to_string(outcome.status) + "\n", read_file(cases + "status"));
}

INSTANTIATE_TEST_SUITE_P(cases, check_golden,
                         ::testing::ValuesIn(case_names(ZELMAN_CHECK_CASES_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return case_test_name(param.param);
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
