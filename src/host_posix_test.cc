// Tests of finding the manual on a real file system, under a private root.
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
#include "lookup.h"

namespace {

class places : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelman-places-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    top_ = pattern;
    root_ = top_ + "/root";
    cwd_ = top_ + "/cwd";
    ASSERT_EQ(mkdir(root_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(cwd_.c_str(), 0755), 0);
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(cwd_.c_str()), 0);
  }
  void TearDown() override {
    system_host().close_manual();
    ASSERT_EQ(chdir(old_cwd_), 0);
    const std::string remove = "rm -rf '" + top_ + "'";
    ASSERT_EQ(std::system(remove.c_str()), 0);
  }

  // Creates `path` under the top directory, with its directories, holding
  // `text`.
  void put(const std::string& path, const std::string& text) {
    const std::string full = top_ + "/" + path;
    const std::string dirs = "mkdir -p '" + full.substr(0, full.rfind('/')) + "'";
    ASSERT_EQ(std::system(dirs.c_str()), 0);
    std::ofstream(full, std::ios::binary) << text;
  }

  // Opens the manual as the program does and tells what it holds, or
  // "missing".
  std::string found() {
    host& h = system_host();
    if (!open_manual(h, root_.c_str())) return "missing";
    char buffer[256];
    const long n = h.read_manual(buffer, sizeof buffer);
    h.close_manual();
    return n < 0 ? "read error" : std::string(buffer, static_cast<std::size_t>(n));
  }

  std::string top_, root_, cwd_;
  char old_cwd_[4096];
};

TEST_F(places, tries_the_four_places_in_order) {
  EXPECT_EQ(found(), "missing");
  put("root/zelsrc/zelman.txt", "fourth");
  EXPECT_EQ(found(), "fourth");
  put("root/zel/zelman.txt", "third");
  EXPECT_EQ(found(), "third");
  put("root/zelman.txt", "second");
  EXPECT_EQ(found(), "second");
  put("cwd/zelman.txt", "first");
  EXPECT_EQ(found(), "first");
}

TEST_F(places, names_match_without_regard_to_case) {
  put("root/Zel/ZelMan.TXT", "mixed case");
  EXPECT_EQ(found(), "mixed case");
  put("root/ZEL/ZELMAN.TXT", "upper case");
  EXPECT_EQ(found(), "upper case");  // first in byte order: "ZEL" before "Zel"
  put("root/zel/zelman.txt", "exact");
  EXPECT_EQ(found(), "exact");
}

TEST_F(places, exact_name_wins_even_when_it_does_not_open) {
  ASSERT_EQ(mkdir((cwd_ + "/zelman.txt").c_str(), 0755), 0);
  put("cwd/ZELMAN.TXT", "not used");
  put("root/zelman.txt", "second");
  EXPECT_EQ(found(), "second");
}

TEST_F(places, directory_counts_as_missing) {
  ASSERT_EQ(mkdir((cwd_ + "/zelman.txt").c_str(), 0755), 0);
  put("root/zel/zelman.txt/inside", "not a manual");
  put("root/zelsrc/zelman.txt", "fourth");
  EXPECT_EQ(found(), "fourth");
}

TEST_F(places, unreadable_file_counts_as_missing) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  put("cwd/zelman.txt", "locked");
  ASSERT_EQ(chmod((cwd_ + "/zelman.txt").c_str(), 0), 0);
  put("root/zelman.txt", "second");
  EXPECT_EQ(found(), "second");
}

TEST_F(places, search_only_directory_still_serves_its_manual) {
  put("cwd/zelman.txt", "first");
  ASSERT_EQ(chmod(cwd_.c_str(), 0111), 0);
  ASSERT_EQ(chmod(top_.c_str(), 0711), 0);
  // Root reads every directory, so the run takes another user's part.
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(found() == "first" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_EQ(chmod(cwd_.c_str(), 0755), 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot run as a user other than root here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the manual in a search-only directory was not found";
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
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i)
    set_variable(names[i], had[i] ? saved[i].c_str() : nullptr);
}

}  // namespace
