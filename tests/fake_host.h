// An in-memory host for tests: a manual, key bytes, and captured output.
#ifndef ZELMAN_TESTS_FAKE_HOST_H_
#define ZELMAN_TESTS_FAKE_HOST_H_

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "manual_source.h"
#include "test_host.h"

// Every call recorded and every answer set by the test.
class fake_host final : public test_host {
 public:
  // Files that open, keyed by "dir|path" as open_manual_file receives them.
  std::map<std::string, std::string> files;
  // Every open_manual_file call, as "dir|path".
  std::vector<std::string> opened;
  // The manual opened last, as it is read; its read_limit and fail_read_at
  // move the reader's block edges and fail a read.
  memory_manual manual;

  output_kind kind = output_kind::device;
  bool cr_lf = false;  // what line_ends_in_cr_lf tells
  // What terminal_rows tells, one entry a call, the last for the rest.
  std::vector<int> rows = {0};
  // What terminal_columns tells, one entry a call, the last for the rest.
  std::vector<int> columns = {0};
  bool utf8 = false;                       // what terminal_takes_utf8 tells
  bool pc_screen = false;                  // what terminal_is_pc_screen tells
  bool err_terminal = true;                // what stderr_is_terminal tells
  const char16_t* code_page = cp437_high;  // what terminal_code_page tells
  // Every set_keyboard_mode call, in order.
  std::vector<keyboard_mode> modes;
  // Accepts this many bytes on standard output, then fails every write.
  std::size_t stdout_room = static_cast<std::size_t>(-1);

  std::string keys;  // the bytes read_key_byte gives, then no_key
  std::string out;   // what reached standard output
  std::string err;   // what reached standard error
  // Both streams in the order written; standard error's text is wrapped in
  // braces so that tests can tell the two apart.
  std::string transcript;
  // Every write to either stream, in order, marked 'o' or 'e', and every
  // keyboard mode set, marked 'm' with the mode's number.
  std::vector<std::pair<char, std::string>> events;
  // Every set_colour_reset, show_prompt and erase_prompt call: how many
  // events came before it, and "colours", "no colours", "prompt" or "no
  // prompt".
  std::vector<std::pair<std::size_t, std::string>> told;
  const char* colour_reset = nullptr;  // what set_colour_reset last told
  const char* prompt = nullptr;        // the prompt standing, and its eraser
  const char* eraser = nullptr;
  // Where the last prompt erased stood, as erase_prompt was told.
  prompt_rows erased = {-1, -1};
  std::vector<std::size_t> stdout_writes;  // the size of each write_stdout
  int key_reads = 0;                       // read_key_byte calls

  fake_host() = default;
  // A host whose manual is in the current directory.
  explicit fake_host(std::string text) { files[".|zelman.txt"] = std::move(text); }

  bool open_manual_file(const char* dir, const char* path) override {
    const std::string name = std::string(dir) + "|" + path;
    opened.push_back(name);
    const auto it = files.find(name);
    if (it == files.end()) return false;
    manual_text_ = it->second;
    manual.hold(manual_text_);
    return true;
  }
  long read_manual(char* buffer, std::size_t size) override {
    return manual.read_manual(buffer, size);
  }
  void close_manual() override { manual.close_manual(); }

  output_kind stdout_kind() override { return kind; }
  bool line_ends_in_cr_lf() override { return cr_lf; }
  int terminal_rows() override { return rows[std::min(rows_asked_++, rows.size() - 1)]; }
  int terminal_columns() override {
    return columns[std::min(columns_asked_++, columns.size() - 1)];
  }
  bool terminal_takes_utf8() override { return utf8; }
  bool terminal_is_pc_screen() override { return pc_screen; }
  bool stderr_is_terminal() override { return err_terminal; }
  const char16_t* terminal_code_page() override { return code_page; }

  bool write_stdout(const char* text, std::size_t size) override {
    stdout_writes.push_back(size);
    if (size > stdout_room) {
      stdout_room = 0;
      return false;
    }
    stdout_room -= size;
    out.append(text, size);
    transcript.append(text, size);
    events.emplace_back('o', std::string(text, size));
    return true;
  }

  // A glyph shows in `out` and the transcript as "<glyph XXh>".
  bool write_stdout_glyph(unsigned char c) override {
    static const char digits[] = "0123456789ABCDEF";
    const std::string glyph = std::string("<glyph ") + digits[c >> 4] + digits[c & 15] + "h>";
    return write_stdout(glyph.data(), glyph.size());
  }

  const char* write_error() override { return "No space left on device"; }

  void write_stderr(const char* text, std::size_t size) override {
    err.append(text, size);
    events.emplace_back('e', std::string(text, size));
    transcript += '{';
    transcript.append(text, size);
    transcript += '}';
  }

  int read_key_byte() override {
    ++key_reads;
    if (key_pos_ == keys.size()) return no_key;
    return static_cast<unsigned char>(keys[key_pos_++]);
  }

  void set_keyboard_mode(keyboard_mode mode) override {
    modes.push_back(mode);
    events.emplace_back('m', std::string(1, static_cast<char>('0' + static_cast<int>(mode))));
  }

  void set_colour_reset(const char* reset) override {
    colour_reset = reset;
    told.emplace_back(events.size(), reset != nullptr ? "colours" : "no colours");
  }

  void show_prompt(const char* shown, const char* its_eraser) override {
    told.emplace_back(events.size(), "prompt");
    host::show_prompt(shown, its_eraser);
    prompt = shown;
    eraser = its_eraser;
  }

  void erase_prompt(const prompt_eraser& its_eraser) override {
    told.emplace_back(events.size(), "no prompt");
    erased = its_eraser.where;
    host::erase_prompt(its_eraser);
    prompt = nullptr;
    eraser = nullptr;
  }

 private:
  std::string manual_text_;
  std::size_t key_pos_ = 0;
  std::size_t rows_asked_ = 0;
  std::size_t columns_asked_ = 0;
};

#endif  // ZELMAN_TESTS_FAKE_HOST_H_
