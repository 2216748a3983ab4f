// Tests of finding the manual with the Windows host, on a real file
// system, under a private root.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host.h"
#include "lookup.h"
#include "win32_files.h"

namespace {

class places : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    top_ = std::string(temp) + "zelman-places-" + std::to_string(GetCurrentProcessId());
    root_ = top_ + "\\root";
    cwd_ = top_ + "\\cwd";
    ASSERT_NE(CreateDirectoryA(top_.c_str(), nullptr), 0);
    ASSERT_NE(CreateDirectoryA(root_.c_str(), nullptr), 0);
    ASSERT_NE(CreateDirectoryA(cwd_.c_str(), nullptr), 0);
    ASSERT_NE(GetCurrentDirectoryA(sizeof old_cwd_, old_cwd_), 0u);
    ASSERT_NE(SetCurrentDirectoryA(cwd_.c_str()), 0);
  }
  void TearDown() override {
    system_host().close_manual();
    ASSERT_NE(SetCurrentDirectoryA(old_cwd_), 0);
    remove_tree(top_);
  }

  // Creates `path` (with '\' between its parts) under the top directory,
  // with its directories, holding `text`.
  void put(const std::string& path, const std::string& text) {
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
      CreateDirectoryA((top_ + "\\" + path.substr(0, at)).c_str(), nullptr);
    ASSERT_TRUE(write_whole_file(top_ + "\\" + path, text)) << path;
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
  char old_cwd_[MAX_PATH];
};

TEST_F(places, tries_the_four_places_in_order) {
  EXPECT_EQ(found(), "missing");
  put("root\\zelsrc\\zelman.txt", "fourth");
  EXPECT_EQ(found(), "fourth");
  put("root\\zel\\zelman.txt", "third");
  EXPECT_EQ(found(), "third");
  put("root\\zelman.txt", "second");
  EXPECT_EQ(found(), "second");
  put("cwd\\zelman.txt", "first");
  EXPECT_EQ(found(), "first");
}

TEST_F(places, names_match_without_regard_to_case) {
  put("root\\ZEL\\ZelMan.TXT", "mixed case");
  EXPECT_EQ(found(), "mixed case");
}

TEST_F(places, directory_counts_as_missing) {
  ASSERT_NE(CreateDirectoryA((cwd_ + "\\zelman.txt").c_str(), nullptr), 0);
  put("root\\zel\\zelman.txt\\inside", "not a manual");
  put("root\\zelsrc\\zelman.txt", "fourth");
  EXPECT_EQ(found(), "fourth");
}

TEST_F(places, file_that_cannot_be_opened_counts_as_missing) {
  put("cwd\\zelman.txt", "locked");
  // Held open by another with no sharing, as an editor may hold it.
  const HANDLE held = CreateFileA((cwd_ + "\\zelman.txt").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  put("root\\zelman.txt", "second");
  EXPECT_EQ(found(), "second");
  CloseHandle(held);
}

}  // namespace
