// End-to-end tests of zelman-check: golden cases compared byte for byte, and
// the example manual checked clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_zelman.h"

namespace {

// A case (golden.h) whose `args` are zelman-check's: "zelman.txt" when it is
// missing and none when it is empty.
class check_golden : public ::testing::TestWithParam<std::string> {};

TEST_P(check_golden, matches_its_expected_output) {
  const golden_case c(ZELMAN_CHECK_CASES_DIR "/" + GetParam() + "/");
  temp_dir dir;
  ASSERT_TRUE(c.install_manual(dir.path(), '/'));
  if (!c.has_manual && machine_has_a_manual()) {
    GTEST_SKIP() << "this machine has a manual under its root";
  }
  run_request request;
  request.dir = dir.path();
  request.args = c.has_args ? c.args : std::vector<std::string>{"zelman.txt"};
  request.out.path = dir.file("stdout");
  request.err.path = dir.file("stderr");

  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(read_file(dir.file("stdout")), c.out);
  EXPECT_EQ(read_file(dir.file("stderr")), c.err);
  EXPECT_EQ(outcome.status, c.status);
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
