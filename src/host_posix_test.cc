// Tests of finding the manual on a real file system, under a private root.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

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

TEST_F(places, fifo_does_not_hang) {
  ASSERT_EQ(mkfifo((cwd_ + "/zelman.txt").c_str(), 0644), 0);
  EXPECT_EQ(found(), "");  // opens, and has no text
}

}  // namespace
