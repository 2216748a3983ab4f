// Tests of the POSIX host: finding the manual where only POSIX has such
// files and rights, and the locale.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host.h"
#include "key_form_cases.h"
#include "places_fixture.h"

namespace {

// Where several entries differ from the name only in letter case, the first
// in byte order is used, and the exact name before them all.
TEST_F(places, first_entry_in_byte_order_wins) {
  put("root/Zel/ZelMan.TXT", "mixed case");
  put("root/ZEL/ZELMAN.TXT", "upper case");
  EXPECT_EQ(found(), "upper case");  // "ZEL" before "Zel"
  put("root/zel/zelman.txt", "exact");
  EXPECT_EQ(found(), "exact");
}

// Runs `check` in a child process, as a user other than root where the tests
// run as root, who reads every file and lists every directory. Returns 0
// when it held, 1 when not, 3 when no other user can be taken here.
template <typename Check>
int as_unprivileged_user(Check check) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

// A directory is no manual and a file no directory: where the exact name is
// of the wrong kind, the name in another letter case is used.
TEST_F(places, an_exact_name_of_the_wrong_kind_does_not_hide_another_case) {
  make_directory("cwd/zelman.txt");
  put("cwd/ZELMAN.TXT", "upper case beside a directory");
  put("root/zelman.txt", "second");
  EXPECT_EQ(found(), "upper case beside a directory");
}

TEST_F(places, a_file_in_a_directorys_name_does_not_hide_another_case) {
  put("root/zel", "a file, not the directory");
  put("root/ZEL/ZELMAN.TXT", "third");
  EXPECT_EQ(found(), "third");
}

TEST_F(places, only_directories_in_other_cases_count_as_missing) {
  make_directory("cwd/zelman.txt");
  make_directory("cwd/ZELMAN.TXT");
  put("root/zelman.txt", "second");
  EXPECT_EQ(found(), "second");
}

// An unreadable manual is the one the user put there: it counts as missing,
// and the name in another letter case beside it is not used instead.
TEST_F(places, unreadable_file_counts_as_missing) {
  put("cwd/zelman.txt", "locked");
  put("cwd/ZELMAN.TXT", "not used");
  ASSERT_EQ(chmod((cwd_ + "/zelman.txt").c_str(), 0), 0);
  put("root/zelman.txt", "second");
  const int status = as_unprivileged_user([&] { return found() == "second"; });
  if (status == 3) GTEST_SKIP() << "cannot run as a user other than root here";
  EXPECT_EQ(status, 0) << "an unreadable manual did not count as missing";
}

TEST_F(places, search_only_directory_still_serves_its_manual) {
  put("cwd/zelman.txt", "first");
  ASSERT_EQ(chmod(cwd_.c_str(), 0111), 0);
  ASSERT_EQ(chmod(top_.c_str(), 0711), 0);
  const int status = as_unprivileged_user([&] { return found() == "first"; });
  ASSERT_EQ(chmod(cwd_.c_str(), 0755), 0);
  if (status == 3) GTEST_SKIP() << "cannot run as a user other than root here";
  EXPECT_EQ(status, 0) << "the manual in a search-only directory was not found";
}

TEST_F(places, fifo_does_not_hang) {
  ASSERT_EQ(mkfifo((cwd_ + "/zelman.txt").c_str(), 0644), 0);
  EXPECT_EQ(found(), "");  // opens, and has no text
}

}  // namespace

namespace {

// Sets an environment variable, or unsets it for nullptr.
void set_variable(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

struct locale_case {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  bool utf8;
};

TEST(posix_host, locale_tells_whether_the_terminal_takes_utf8) {
  const std::vector<locale_case> cases = {
      {nullptr, nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {nullptr, "de_DE.Utf-8", nullptr, true},
      {"", "", "fr_FR.UTF8@euro", true},  // empty values are passed over
      {"C", nullptr, "en_US.UTF-8", false},
      {nullptr, "POSIX", "en_US.UTF-8", false},
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, "en_US.UTF-16", false},
      {nullptr, nullptr, nullptr, false},
  };
  const char* const names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    if (had[i]) saved[i] = value;
  }
  for (const locale_case& c : cases) {
    set_variable("LC_ALL", c.lc_all);
    set_variable("LC_CTYPE", c.lc_ctype);
    set_variable("LANG", c.lang);
    EXPECT_EQ(system_host().terminal_takes_utf8(), c.utf8)
        << (c.lc_all != nullptr ? c.lc_all : "-") << " "
        << (c.lc_ctype != nullptr ? c.lc_ctype : "-") << " " << (c.lang != nullptr ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i)
    set_variable(names[i], had[i] ? saved[i].c_str() : nullptr);
}

TEST(posix_host, keys_in_a_utf8_locale_find_code_page_437_outside_utf8_characters) {
  const char* value = std::getenv("LC_ALL");
  const std::string saved = value != nullptr ? value : "";
  set_variable("LC_ALL", "C.UTF-8");
  expect_key_form_cases(add_key_forms);
  set_variable("LC_ALL", value != nullptr ? saved.c_str() : nullptr);
}

}  // namespace
