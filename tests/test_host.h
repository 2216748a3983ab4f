// A host with a harmless answer to every call, for tests and benchmarks to
// override only what they need: no manual anywhere, standard output a
// device that takes every write and keeps nothing, no keys.
#ifndef ZELMAN_TESTS_TEST_HOST_H_
#define ZELMAN_TESTS_TEST_HOST_H_

#include <cstddef>

#include "host.h"

class test_host : public host {
 public:
  bool open_manual_file(const char* /*dir*/, const char* /*path*/) override { return false; }
  long read_manual(char* /*buffer*/, std::size_t /*size*/) override { return 0; }
  void close_manual() override {}

  output_kind stdout_kind() override { return output_kind::device; }
  bool line_ends_in_cr_lf() override { return false; }
  int terminal_rows() override { return 0; }
  int terminal_columns() override { return 0; }
  bool terminal_takes_utf8() override { return false; }
  bool write_stdout(const char* /*text*/, std::size_t /*size*/) override { return true; }
  const char* write_error() override { return ""; }
  void write_stderr(const char* /*text*/, std::size_t /*size*/) override {}
  int read_key_byte() override { return no_key; }
  void set_keyboard_mode(keyboard_mode /*mode*/) override {}
};

#endif  // ZELMAN_TESTS_TEST_HOST_H_
