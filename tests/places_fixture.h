// A private root and current directory on the real file system, for the
// tests of finding the manual with the system's host.
#ifndef ZELMAN_TESTS_PLACES_FIXTURE_H_
#define ZELMAN_TESTS_PLACES_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host.h"
#include "lookup.h"
#include "temp_dir.h"

class places : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    top_path_ = top_dir_.path();
    ASSERT_TRUE(fs::create_directories(top_path_ / "root"));
    ASSERT_TRUE(fs::create_directories(top_path_ / "cwd"));
    top_ = top_path_.string();
    root_ = (top_path_ / "root").string();
    cwd_ = (top_path_ / "cwd").string();
    old_cwd_ = fs::current_path();
    fs::current_path(cwd_);
  }
  void TearDown() override {
    system_host().close_manual();
    std::filesystem::current_path(old_cwd_);
  }

  // Creates `path` (parts separated by '/') under the top directory, with
  // its directories, holding `text`.
  void put(const std::string& path, const std::string& text) {
    const std::filesystem::path full = top_path_ / std::filesystem::path(path).make_preferred();
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
    ASSERT_TRUE(std::filesystem::exists(full)) << path;
  }

  // Creates the directory `path` (parts separated by '/') under the top one.
  void make_directory(const std::string& path) {
    ASSERT_TRUE(std::filesystem::create_directories(top_path_ /
                                                    std::filesystem::path(path).make_preferred()));
  }

  // Opens the manual as the program does and tells what it holds, or
  // "missing".
  std::string found() {
    manual_source& h = system_host();
    if (!open_manual(h, root_.c_str())) return "missing";
    char buffer[256];
    const long n = h.read_manual(buffer, sizeof buffer);
    h.close_manual();
    return n < 0 ? "read error" : std::string(buffer, static_cast<std::size_t>(n));
  }

  temp_dir top_dir_;
  std::filesystem::path top_path_;
  std::filesystem::path old_cwd_;
  // In the system's own form.
  std::string top_, root_, cwd_;
};

#endif  // ZELMAN_TESTS_PLACES_FIXTURE_H_
