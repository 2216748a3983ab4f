// End-to-end tests of zelman-check: golden cases compared byte for byte, and
// the example manual checked clean.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "golden.h"
#include "run_zelman.h"
#include "temp_dir.h"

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

// Runs zelman-check --fix on zelman.txt in `dir`, its output in the files
// stdout and stderr there; returns its exit status.
int run_fix(const temp_dir& dir) {
  run_request request;
  request.dir = dir.path();
  request.args = {"--fix", "zelman.txt"};
  request.out.path = dir.file("stdout");
  request.err.path = dir.file("stderr");
  return run_zelman(request).status;
}

// --fix makes the repairs that the repairs-diff case's --diff prints, in the
// manual's own line ends, keeps the file's mode, leaves no finding, and
// changes nothing when run again.
TEST(check_fix, repairs_the_manual_in_place_in_its_own_line_ends) {
  const std::string dir_of_case = ZELMAN_CHECK_CASES_DIR "/repairs-diff/";
  for (const bool cr_lf : {false, true}) {
    const std::string manual = read_file(dir_of_case + "manual");
    const std::string repaired = read_file(dir_of_case + "repaired");
    temp_dir dir;
    write_file(dir.file("zelman.txt"), cr_lf ? with_cr_lf(manual) : manual);
    ASSERT_EQ(chmod(dir.file("zelman.txt").c_str(), 0640), 0);
    for (int run = 0; run != 2; ++run) {
      EXPECT_EQ(run_fix(dir), 0) << cr_lf << run;
      EXPECT_EQ(read_file(dir.file("stdout")), "") << cr_lf << run;
      EXPECT_EQ(read_file(dir.file("stderr")), "") << cr_lf << run;
      EXPECT_EQ(read_file(dir.file("zelman.txt")), cr_lf ? with_cr_lf(repaired) : repaired);
      struct stat st;
      ASSERT_EQ(stat(dir.file("zelman.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0640u);
      EXPECT_FALSE(exists(dir.file("zelman.txt.zelman-check-new")));
    }
  }
}

// What --fix cannot repair is reported after the repairs, and a second
// --fix, with no repair left, leaves the file as it is.
TEST(check_fix, reports_what_is_left) {
  const std::string manual = frame + "\n* ONE * One\n" + frame + "\n* bullet\n" + frame +
                             "\n*\tTWO * Two\n" + frame + "\nText\n";
  temp_dir dir;
  write_file(dir.file("zelman.txt"), manual);
  for (int run = 0; run != 2; ++run) {
    EXPECT_EQ(run_fix(dir), 1);
    EXPECT_EQ(read_file(dir.file("stdout"))
                  .rfind("zelman.txt:4:1: warning: line begins with '*' outside a box", 0),
              0u)
        << read_file(dir.file("stdout"));
    EXPECT_EQ(read_file(dir.file("stdout")).find('\n'), read_file(dir.file("stdout")).size() - 1);
    EXPECT_EQ(read_file(dir.file("zelman.txt")), frame + "\n* ONE * One\n" + frame +
                                                     "\n* bullet\n" + frame + "\n* TWO * Two\n" +
                                                     frame + "\nText\n");
  }
}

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

// Runs vim in `dir` on the Ex script `script`, silent and with no settings
// of the machine's; its exit status, or -1.
int run_vim(const std::string& dir, const std::string& script) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    argument_vector args({"-N", "-u", "NONE", "-i", "NONE", "-es", "-S", script}, "vim");
    execv("/usr/bin/vim", args.argv());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// vim's quickfix list lands on the byte each finding names: with the byte
// columns of --column-unit=byte through its compilers' %c, and with the
// default display columns through %v, across TABs, UTF-8 and a wide
// character.
TEST(editor_columns, land_vim_on_each_finding) {
  if (access("/usr/bin/vim", X_OK) != 0) GTEST_SKIP() << "no vim";
  temp_dir dir;
  write_file(dir.file("zelman.txt"), frame + "\n* COLUMNS * t\n" + frame +
                                         "\n\tx\x01 after a TAB\n\xc3\xa4\x01 after a UTF-8 "
                                         "character\n\xe6\x97\xa5\x01 after a wide one\nx\t\t" +
                                         std::string(85, 'y') + "\n");
  // The places the byte columns name, and where vim lands for each form.
  std::vector<std::string> named;
  for (const char* unit : {"byte", "display"}) {
    run_request request;
    request.dir = dir.path();
    request.args = {std::string("--column-unit=") + unit, "zelman.txt"};
    request.out.path = dir.file(std::string("findings-") + unit);
    request.err.path = dir.file("stderr");
    ASSERT_EQ(run_zelman(request).status, 1);
    const std::string format = std::string(unit) == "byte" ? "%f:%l:%c:\\ %m" : "%f:%l:%v:\\ %m";
    write_file(dir.file("jump.vim"),
               "set encoding=utf-8 tabstop=8\n"
               "set errorformat=" +
                   format +
                   "\n"
                   "cfile findings-" +
                   unit +
                   "\n"
                   "let landed = []\n"
                   "for i in range(1, len(getqflist()))\n"
                   "  exe 'cc ' . i\n"
                   "  call add(landed, line('.') . ':' . col('.'))\n"
                   "endfor\n"
                   "call writefile(landed, 'landed-" +
                   unit +
                   "')\n"
                   "qa!\n");
    ASSERT_EQ(run_vim(dir.path(), "jump.vim"), 0);
    if (named.empty()) {
      std::istringstream findings(read_file(dir.file("findings-byte")));
      for (std::string line; std::getline(findings, line);) {
        const std::size_t line_at = line.find(':') + 1;
        const std::size_t column_end = line.find(':', line.find(':', line_at) + 1);
        named.push_back(line.substr(line_at, column_end - line_at));
      }
    }
    std::string expected;
    for (const std::string& place : named)
      expected += place + "\n";
    EXPECT_EQ(read_file(dir.file(std::string("landed-") + unit)), expected) << unit;
  }
  // The TAB, the UTF-8 characters and the long line's cut are all there.
  EXPECT_EQ(named, (std::vector<std::string>{"4:3", "5:3", "6:4", "7:1", "7:81"}));
}

}  // namespace
