// A directory of its own for a test, removed with everything in it.
#ifndef ZELMAN_TESTS_TEMP_DIR_H_
#define ZELMAN_TESTS_TEMP_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class temp_dir {
 public:
  // A new directory in `parent`, by default the system's temporary one.
  explicit temp_dir(const std::string& parent = "") {
    namespace fs = std::filesystem;
    const fs::path in = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
    std::random_device random;
    for (int tries = 0; path_.empty(); ++tries) {
      if (tries == 100) std::abort();
      const fs::path candidate = in / ("zelman-test-" + std::to_string(random()));
      std::error_code error;
      if (fs::create_directory(candidate, error)) path_ = candidate.string();
    }
  }
  ~temp_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const { return path_; }
  // A path in the directory, with the system's separator.
  std::string file(const std::string& name) const {
    return (std::filesystem::path(path_) / name).string();
  }

 private:
  std::string path_;
};

#endif  // ZELMAN_TESTS_TEMP_DIR_H_
