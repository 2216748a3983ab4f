// Where the manual reader takes its bytes from, and a manual held in memory.
#ifndef ZELMAN_MANUAL_SOURCE_H_
#define ZELMAN_MANUAL_SOURCE_H_

#include <cstddef>
#include <string_view>

// The manual as a file to open, read and close: all the reader needs of the
// system. The host extends it with the rest.
class manual_source {
 public:
  virtual ~manual_source() = default;

  // Opens the manual for reading: `path` (components separated by '/')
  // taken relative to the directory `dir`. Where a component's exact name is
  // missing, an entry equal to it without regard to ASCII case is used. A
  // directory, or a file that cannot be opened for reading, counts as
  // missing. Only one manual is open at a time.
  virtual bool open_manual_file(const char* dir, const char* path) = 0;
  // Reads up to `size` bytes of the open manual; 0 at its end, -1 on error.
  virtual long read_manual(char* buffer, std::size_t size) = 0;
  virtual void close_manual() = 0;
};

// A manual whose bytes are in memory, open from the start: it serves the
// checker, the benchmarks and the tests. The bytes are not copied and must
// outlive it.
class memory_manual final : public manual_source {
 public:
  static constexpr std::size_t unlimited = static_cast<std::size_t>(-1);

  memory_manual() = default;
  explicit memory_manual(std::string_view text) : text_(text), open_(true) {}

  // Opens the bytes held, whatever the place: from their start again.
  bool open_manual_file(const char*, const char*) override {
    pos_ = 0;
    open_ = true;
    return true;
  }
  long read_manual(char* buffer, std::size_t size) override;
  void close_manual() override { open_ = false; }

  // Holds `text` instead, open and from its start.
  void hold(std::string_view text) {
    text_ = text;
    open_manual_file("", "");
  }
  bool is_open() const { return open_; }
  std::size_t position() const { return pos_; }

  // The most bytes one read gives, to move the reader's block edges about.
  std::size_t read_limit = unlimited;
  // The read that would go past this many bytes fails.
  std::size_t fail_read_at = unlimited;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool open_ = false;
};

#endif  // ZELMAN_MANUAL_SOURCE_H_
