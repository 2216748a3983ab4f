// End-to-end tests of zelman-check: golden cases compared byte for byte, and
// the example manual checked clean.
#include <sys/stat.h>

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
  expect_golden_run(c, c.has_args ? c.args : std::vector<std::string>{"zelman.txt"});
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

// Without a manual named, the places are zelman's: a directory in the first
// tells why it is none, and a manual beside it in another letter case is
// the one checked.
TEST(check_places, tell_what_keeps_a_place_from_holding_the_manual) {
  if (machine_has_a_manual()) GTEST_SKIP() << "this machine has a manual under its root";
  temp_dir dir;
  ASSERT_EQ(mkdir(dir.file("zelman.txt").c_str(), 0755), 0);
  run_request request;
  request.dir = dir.path();
  request.out.path = dir.file("stdout");
  request.err.path = dir.file("stderr");
  EXPECT_EQ(run_zelman(request).status, 2);
  const std::string err = read_file(dir.file("stderr"));
  EXPECT_EQ(err.substr(0, err.find('\n') + 1),
            "zelman-check: ./zelman.txt: cannot open it: Is a directory\n");

  write_file(dir.file("ZELMAN.TXT"), frame + "\n* K * T\n" + frame + "\nbody\n");
  EXPECT_EQ(run_zelman(request).status, 0);
  EXPECT_EQ(read_file(dir.file("stderr")),
            "zelman-check: checking ./zelman.txt, the manual zelman uses here\n");
}

}  // namespace
