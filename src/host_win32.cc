// The host on Windows: files, standard handles and the console.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "command_tail.h"
#include "cp437.h"
#include "example_manual.h"
#include "host.h"
#include "key_forms.h"
#include "manual.h"
#include "win32_keys.h"
#include "win32_text.h"

// The root is that of the current directory's drive, or of its share when
// that is a UNC path; '/' separates components as well as '\\'.
namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// A drive ("C:", or "C:\\" from its root), a share ("\\\\server\\share\\")
// or the root of the current drive ("\\").
std::size_t root_size(const char* path) {
  if (is_separator(path[0]) && is_separator(path[1])) {
    std::size_t n = 2;
    for (int part = 0; part < 2; ++part) {
      while (path[n] != '\0' && !is_separator(path[n]))
        ++n;
      if (path[n] != '\0') ++n;
    }
    return n;
  }
  const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
  if (letter && path[1] == ':') return is_separator(path[2]) ? 3 : 2;
  return is_separator(path[0]) ? 1 : 0;
}

}  // namespace

const path_syntax system_paths = {"\\", '\\', "\\/", root_size};

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
static_assert(win32_key::left_alt == LEFT_ALT_PRESSED &&
                  win32_key::right_alt == RIGHT_ALT_PRESSED &&
                  win32_key::left_ctrl == LEFT_CTRL_PRESSED &&
                  win32_key::right_ctrl == RIGHT_CTRL_PRESSED && win32_key::shift == SHIFT_PRESSED,
              "control key bits as the console sets them");
static_assert(win32_key::up == VK_UP && win32_key::page_down == VK_NEXT &&
                  win32_key::del == VK_DELETE && win32_key::f1 == VK_F1 &&
                  win32_key::f12 == VK_F12 && win32_key::alt == VK_MENU &&
                  win32_key::escape == VK_ESCAPE && win32_key::tab == VK_TAB,
              "virtual keys as the console numbers them");

// The longest path built for the manual, in UTF-16 units.
constexpr std::size_t path_max = 1024;
// Bytes of text converted for the console at a time.
constexpr std::size_t piece_max = 512;

bool is_console(HANDLE handle, DWORD* mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, mode) != 0;
}

// Writes all `size` units of `text` by `write_some`, at most `most` a call,
// or returns false with the error in GetLastError.
template <typename Unit, typename Write>
bool write_all_units(const Unit* text, std::size_t size, std::size_t most, Write write_some) {
  while (size != 0) {
    const DWORD want = static_cast<DWORD>(std::min(size, most));
    DWORD written = 0;
    if (!write_some(text, want, &written)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    text += written;
    size -= written;
  }
  return true;
}

// Writes everything to a file, a pipe or a device.
bool write_all(HANDLE handle, const char* text, std::size_t size) {
  return write_all_units(text, size, std::size_t{1} << 30,
                         [&](const char* piece, DWORD want, DWORD* written) {
                           return WriteFile(handle, piece, want, written, nullptr) != 0;
                         });
}

bool write_wide(HANDLE console, const char16_t* text, std::size_t size) {
  return write_all_units(text, size, std::size_t{1} << 14,
                         [&](const char16_t* piece, DWORD want, DWORD* written) {
                           return WriteConsoleW(console, reinterpret_cast<const wchar_t*>(piece),
                                                want, written, nullptr) != 0;
                         });
}

// The console's modes as found at the start, taken once, and the
// program's own; the Ctrl-C handler, which runs on a thread of its own,
// reads them.
struct console_modes {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  DWORD found_input = 0;
  DWORD found_output = 0;
  DWORD output_input = 0;  // for keyboard_mode::output
  DWORD prompt_input = 0;
  DWORD own_output = 0;
  bool input_is_console = false;
  bool output_is_console = false;
  bool colour_codes = false;  // the output console takes colour codes
};
console_modes modes;

// What the console shows that the Ctrl-C handler takes back first, as the
// console told it.
std::atomic<const char*> colour_reset_told{nullptr};

void restore_found_modes() {
  if (modes.input_is_console) SetConsoleMode(modes.input, modes.found_input);
  if (modes.output_is_console) SetConsoleMode(modes.output, modes.found_output);
}

// Writes a zero-terminated ASCII text to a console.
void write_ascii(HANDLE console, const char* text) {
  char16_t wide[piece_max];
  std::size_t n = 0;
  for (; n < piece_max && text[n] != '\0'; ++n)
    wide[n] = static_cast<unsigned char>(text[n]);
  write_wide(console, wide, n);
}

// The characters the console draws the bytes 80h to FFh of a text of single
// bytes as, as a DOS program's did: in the console's code page where it is
// a DOS one, else in code page 437.
const char16_t* console_code_page() {
  static char16_t drawn[128];
  const UINT page = GetConsoleOutputCP();
  if (!is_dos_code_page(page)) return cp437_high;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const char text = static_cast<char>(byte);
    wchar_t read = 0;
    if (MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, &text, 1, &read, 1) != 1) read = 0;
    drawn[byte - 0x80] = code_page_glyph(static_cast<unsigned char>(byte), read);
  }
  return drawn;
}

// Where the prompt began on the console, as Y << 16 | X, or no_prompt.
constexpr DWORD no_prompt = 0xFFFFFFFF;
std::atomic<DWORD> prompt_start_told{no_prompt};

// Erases the prompt that began at `start` on `console` and ends at its
// cursor, and sets the cursor where it began.
void erase_console_prompt(HANDLE console, COORD start) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(console, &info) == 0 || info.dwSize.X <= start.X) return;
  const COORD end = info.dwCursorPosition;
  const int width = info.dwSize.X;
  // Written over with spaces, a row at a time: wine's console shows what is
  // written, but not what is filled in.
  char16_t spaces[128];
  std::fill(std::begin(spaces), std::end(spaces), u' ');
  for (int y = start.Y; y <= end.Y; ++y) {
    const int from = y == start.Y ? start.X : 0;
    const int to = y == end.Y ? end.X : width;
    if (to <= from) continue;
    SetConsoleCursorPosition(console, {static_cast<SHORT>(from), static_cast<SHORT>(y)});
    for (int left = to - from; left > 0; left -= 128) {
      if (!write_wide(console, spaces, static_cast<std::size_t>(std::min(left, 128)))) break;
    }
  }
  SetConsoleCursorPosition(console, start);
}

// Whether the last name of `path` is one of the devices Windows keeps in
// every directory (CON, NUL, COM1 and the rest), with or without an
// extension: opening it opens the device, or fails where there is none.
bool names_a_device(const wchar_t* path) {
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p != L'\0'; ++p) {
    if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
  }
  std::size_t size = 0;
  while (name[size] != L'\0' && name[size] != L'.')
    ++size;
  // The ports are numbered 1 to 9.
  const bool port = size == 4 && name[3] >= L'1' && name[3] <= L'9';
  static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  static const wchar_t* const ports[] = {L"COM", L"LPT"};
  for (const wchar_t* device : devices) {
    if (size == std::wcslen(device) && _wcsnicmp(name, device, size) == 0) return true;
  }
  for (const wchar_t* device : ports) {
    if (port && _wcsnicmp(name, device, 3) == 0) return true;
  }
  return false;
}

// Ctrl-C during output, Ctrl-Break, and the console closing end the run as
// they always do, with the console put back first: the prompt erased, and
// the colours, which the console keeps after the program, put back.
BOOL WINAPI restore_console_and_end(DWORD) {
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  const DWORD start = prompt_start_told.load();
  if (start != no_prompt && is_console(err, &mode)) {
    erase_console_prompt(err,
                         {static_cast<SHORT>(start & 0xFFFF), static_cast<SHORT>(start >> 16)});
  }
  const char* reset = colour_reset_told.load();
  if (reset != nullptr && modes.output_is_console && modes.colour_codes) {
    write_ascii(modes.output, reset);
  }
  restore_found_modes();
  return FALSE;
}

class win32_host final : public host {
 public:
  win32_host()
      : in_(GetStdHandle(STD_INPUT_HANDLE)),
        out_(GetStdHandle(STD_OUTPUT_HANDLE)),
        err_(GetStdHandle(STD_ERROR_HANDLE)) {
    DWORD mode = 0;
    in_console_ = is_console(in_, &mode);
    out_console_ = is_console(out_, &mode);
    err_console_ = is_console(err_, &mode);
  }

  bool open_manual_file(const char* dir, const char* path) override {
    close_manual();
    found_device_ = false;
    wchar_t full[path_max];
    if (!build_path(dir, path, full)) return false;
    // A directory does not open without backup semantics: it counts as
    // missing, as any file that cannot be read.
    const HANDLE file =
        CreateFileW(full, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      found_device_ = names_a_device(full);
      return false;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
      found_device_ = true;
      CloseHandle(file);
      return false;
    }
    manual_ = file;
    return true;
  }

  bool last_open_found_device() override { return found_device_; }

  long read_manual(char* buffer, std::size_t size) override {
    if (manual_ == INVALID_HANDLE_VALUE) return -1;
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
    if (ReadFile(manual_, buffer, want, &got, nullptr) == 0) return -1;
    return static_cast<long>(got);
  }

  void close_manual() override {
    if (manual_ != INVALID_HANDLE_VALUE) CloseHandle(manual_);
    manual_ = INVALID_HANDLE_VALUE;
  }

  // The NUL device is a character device but no console; files and pipes
  // are both written in blocks.
  output_kind stdout_kind() override {
    if (out_console_) return output_kind::terminal;
    return GetFileType(out_) == FILE_TYPE_CHAR ? output_kind::device : output_kind::file;
  }

  bool line_ends_in_cr_lf() override { return true; }

  int terminal_rows() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!out_console_ || GetConsoleScreenBufferInfo(out_, &info) == 0) return 0;
    return info.srWindow.Bottom - info.srWindow.Top + 1;
  }

  // The console's rows are as wide as its buffer: that is where it wraps.
  int terminal_columns() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE console = out_console_ ? out_ : err_console_ ? err_ : nullptr;
    if (console == nullptr || GetConsoleScreenBufferInfo(console, &info) == 0) return 0;
    return info.dwSize.X;
  }

  // The console is written in UTF-16, so it shows every character.
  bool terminal_takes_utf8() override { return out_console_; }

  const char16_t* terminal_code_page() override {
    return out_console_ ? console_code_page() : cp437_high;
  }

  bool write_stdout(const char* text, std::size_t size) override {
    const bool written =
        out_console_ ? write_console(out_, text, size) : write_all(out_, text, size);
    if (!written) write_error_ = GetLastError();
    return written;
  }

  const char* write_error() override {
    wchar_t wide[256];
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
        nullptr, write_error_, 0, wide, sizeof wide / sizeof wide[0], nullptr);
    int n = size == 0 ? 0
                      : WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), reason_,
                                            sizeof reason_ - 1, nullptr, nullptr);
    // One line, without the closing full stop, as the reasons read on
    // other systems.
    while (n > 0 && (reason_[n - 1] == ' ' || reason_[n - 1] == '\r' || reason_[n - 1] == '\n'))
      --n;
    if (n > 0 && reason_[n - 1] == '.') --n;
    if (n <= 0) {
      std::strcpy(reason_, "Error ");
      n = 6;
      char digits[12];
      int d = 0;
      for (DWORD code = write_error_; d == 0 || code != 0; code /= 10)
        digits[d++] = static_cast<char>('0' + code % 10);
      while (d > 0)
        reason_[n++] = digits[--d];
    }
    reason_[n] = '\0';
    return reason_;
  }

  bool stderr_is_terminal() override { return err_console_; }

  void write_stderr(const char* text, std::size_t size) override {
    if (err_console_) wrapped_ = false;  // the cursor has moved on
    char piece[2 * piece_max];
    write_in_cr_lf(text, size, piece, sizeof piece, [this](const char* bytes, std::size_t n) {
      if (err_console_) {
        // A row move goes where the console has not wrapped already.
        write_console(err_, bytes, n);
      } else {
        write_all(err_, bytes, n);
      }
    });
  }

  int read_key_byte() override {
    if (pending_ != 0) {
      --pending_;
      return key_[key_size_ - 1 - pending_ % key_size_];
    }
    if (!in_console_) {
      unsigned char byte = 0;
      DWORD got = 0;
      return ReadFile(in_, &byte, 1, &got, nullptr) != 0 && got == 1 ? byte : no_key;
    }
    for (;;) {
      INPUT_RECORD record;
      DWORD got = 0;
      if (ReadConsoleInputW(in_, &record, 1, &got) == 0 || got != 1) return no_key;
      if (record.EventType != KEY_EVENT) continue;  // mouse, focus, menu, size
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      win32_key_event event;
      event.key_down = key.bKeyDown != 0;
      event.virtual_key = key.wVirtualKeyCode;
      event.scan_code = key.wVirtualScanCode;
      event.character = static_cast<char16_t>(key.uChar.UnicodeChar);
      event.control_keys = key.dwControlKeyState;
      key_size_ = keyboard_.translate(event, key_);
      if (key_size_ == 0) continue;
      // A key held down comes as one event with a count: each repeat is a
      // key press, as it was in the PC's keyboard buffer.
      const unsigned repeats = std::max<unsigned>(key.wRepeatCount, 1U);
      pending_ = static_cast<unsigned>(key_size_) * repeats - 1;
      return key_[0];
    }
  }

  void set_keyboard_mode(keyboard_mode mode) override {
    if (!modes_taken_) take_modes();
    if (mode == keyboard_mode::as_found) {
      restore_found_modes();
      return;
    }
    if (modes.input_is_console) {
      SetConsoleMode(in_, mode == keyboard_mode::prompt ? modes.prompt_input : modes.output_input);
    }
    if (modes.output_is_console) SetConsoleMode(out_, modes.own_output);
  }

  void set_colour_reset(const char* reset) override { colour_reset_told = reset; }
  // The console's handler runs on a thread of its own, at any time: it is
  // told where the prompt began once it shows, and until it is erased,
  // since erasing a prompt twice does no harm and leaving one would.
  void show_prompt(const char* prompt, const char* eraser) override {
    COORD start = {0, 0};
    if (!err_console_ || !cursor_at(err_, &start)) {
      host::show_prompt(prompt, eraser);
      return;
    }
    const int rows = write_console_prompt(prompt, start.X);
    // Where the console scrolled under the prompt as it was written, the
    // prompt begins as many rows higher: it begins `rows` above its end.
    COORD end = start;
    cursor_at(err_, &end);
    prompt_start_ = {start.X, static_cast<SHORT>(std::max(end.Y - rows, 0))};
    prompt_shown_ = true;
    prompt_start_told = static_cast<DWORD>(static_cast<unsigned short>(prompt_start_.Y)) << 16 |
                        static_cast<unsigned short>(prompt_start_.X);
  }

  // The console is erased through its cursor API, and needs no moves.
  bool erases_prompt_by_moves() override { return !err_console_; }

  // The console has its cursor API, whether it takes ECMA-48 moves or not.
  void erase_prompt(const prompt_eraser& eraser) override {
    if (!err_console_) {
      host::erase_prompt(eraser);
    } else if (prompt_shown_) {
      erase_console_prompt(err_, prompt_start_);
    }
    prompt_shown_ = false;
    prompt_start_told = no_prompt;
  }

 private:
  // `dir` and `path` joined, with '/' as '\'. Returns false when too long.
  static bool build_path(const char* dir, const char* path, wchar_t (&full)[path_max]) {
    // The root is "\" already; a second one would begin a UNC name.
    char joined[path_max];
    if (!join_place_path(dir, path, '\\', joined, sizeof joined)) return false;
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, joined,
                                         static_cast<int>(std::strlen(joined)), full,
                                         static_cast<int>(path_max) - 1);
    if (wide <= 0) return false;
    full[wide] = L'\0';
    return true;
  }

  void take_modes() {
    modes_taken_ = true;
    modes.input = in_;
    modes.output = out_;
    DWORD found = 0;
    if (is_console(in_, &found)) {
      modes.found_input = found;
      // No line editing and no echo, so that keys typed ahead wait unseen
      // for the prompts; key events rather than terminal sequences. Ctrl-C
      // ends the run while text is written and is a key at the prompt.
      const DWORD own = found & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                    ENABLE_VIRTUAL_TERMINAL_INPUT);
      modes.output_input = own | ENABLE_PROCESSED_INPUT;
      modes.prompt_input = own & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT);
      modes.input_is_console = true;
    }
    if (is_console(out_, &found)) {
      modes.found_output = found;
      // Colour codes are taken where the console knows them; elsewhere
      // they are left out rather than shown as text.
      modes.own_output = found | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
      colour_codes_ = SetConsoleMode(out_, modes.own_output) != 0;
      modes.colour_codes = colour_codes_;
      if (!colour_codes_) modes.own_output = found | ENABLE_PROCESSED_OUTPUT;
      SetConsoleMode(out_, found);
      modes.output_is_console = true;
    }
    if (modes.input_is_console || modes.output_is_console) {
      SetConsoleCtrlHandler(restore_console_and_end, TRUE);
    }
  }

  // Writes UTF-8 text to the console as UTF-16. A text that reaches the
  // end of a row leaves the cursor at the start of the next one on a
  // console that wraps at once, or at the end of the row on one that wraps
  // late, does not wrap, or is wider: the CR LF after it moves to the next
  // row only where the wrap has not already done so.
  bool write_console(HANDLE console, const char* text, std::size_t size) {
    char16_t wide[piece_max];
    while (size != 0) {
      const std::size_t piece = utf8_piece_size(text, size, piece_max);
      std::size_t n = utf8_to_utf16(text, piece, wide);
      if (!colour_codes_) n = remove_colour_codes(wide, n);
      text += piece;
      size -= piece;
      std::size_t begin = 0;
      while (begin < n) {
        std::size_t end = begin;
        while (end < n && !(wide[end] == '\r' && end + 1 < n && wide[end + 1] == '\n'))
          ++end;
        if (end > begin) {
          if (!write_wide(console, wide + begin, end - begin)) return false;
          wrapped_ = ends_in_shown_character(wide + begin, end - begin) && at_row_start(console);
        }
        if (end == n) break;
        if (!wrapped_ && !write_wide(console, u"\r\n", 2)) return false;
        wrapped_ = false;
        begin = end + 2;
      }
    }
    return true;
  }

  // Writes the prompt, ASCII with a line feed where it moves to the next
  // row, to the console from `column`, and returns the rows its end stands
  // below its start: counted from where each piece left the cursor, so
  // that the console's own wrap counts as it happened, early or late.
  int write_console_prompt(const char* prompt, int column) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(err_, &info) == 0 || info.dwSize.X <= 0) return 0;
    const int width = info.dwSize.X;
    int rows = 0;
    wrapped_ = false;
    for (;;) {
      const std::size_t size = std::strcspn(prompt, "\n");
      write_console(err_, prompt, size);
      COORD end = {0, 0};
      if (!cursor_at(err_, &end)) return rows;
      // A character a cell, from `column` to the end's.
      rows += (column + static_cast<int>(size) - end.X) / width;
      if (prompt[size] == '\0') return rows;
      // Not where the console has wrapped already: that is a row counted.
      write_console(err_, "\r\n", 2);
      if (end.X != 0) ++rows;
      column = 0;
      prompt += size + 1;
    }
  }

  static bool cursor_at(HANDLE console, COORD* at) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0) return false;
    *at = info.dwCursorPosition;
    return true;
  }

  static bool at_row_start(HANDLE console) {
    COORD at = {0, 0};
    return cursor_at(console, &at) && at.X == 0;
  }

  const HANDLE in_;
  const HANDLE out_;
  const HANDLE err_;
  bool in_console_ = false;
  bool out_console_ = false;
  bool err_console_ = false;
  bool modes_taken_ = false;
  bool colour_codes_ = false;  // the console takes colour codes
  // The last text written to the console ended where its wrap put the
  // cursor at the start of a row.
  bool wrapped_ = false;
  COORD prompt_start_ = {0, 0};  // where the prompt began
  bool prompt_shown_ = false;    // a prompt stands at prompt_start_
  HANDLE manual_ = INVALID_HANDLE_VALUE;
  DWORD write_error_ = 0;
  char reason_[512] = {};
  // The DOS form of the last key, and how many of its bytes (repeats
  // included) are still to be given.
  unsigned char key_[2] = {};
  std::size_t key_size_ = 1;
  unsigned pending_ = 0;
  win32_keyboard keyboard_;
  bool found_device_ = false;  // the last open found a device, no file
};

// The command line after the program's name, passed over as Windows does:
// to the next double quote when it begins with one, else to the first space
// or tab.
const wchar_t* command_tail(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"')
      ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t')
      ++line;
  }
  return line;
}

}  // namespace

void system_arguments(int& argc, char**& argv) {
  // The C runtime splits the line by a rule of its own; the program's rule
  // applies here as on DOS.
  static std::vector<char> text;
  static std::vector<char*> args;
  const wchar_t* const tail = command_tail(GetCommandLineW());
  const int size = WideCharToMultiByte(CP_UTF8, 0, tail, -1, nullptr, 0, nullptr, nullptr);
  text.assign(static_cast<std::size_t>(std::max(size, 1)), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, tail, -1, text.data(), size, nullptr, nullptr);
  args.assign(text.size() + 2, nullptr);
  args[0] = argc > 0 ? argv[0] : text.data() + text.size() - 1;
  const std::size_t count = split_command_tail(text.data(), args.data() + 1, args.size() - 2);
  argc = static_cast<int>(count + 1);
  argv = args.data();
}

std::string system_program_path() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return "";
    // A path that filled the buffer may have been cut short.
    if (size < path.size()) {
      const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(size),
                                            nullptr, 0, nullptr, nullptr);
      std::string text(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
      if (bytes > 0) {
        WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(size), &text[0], bytes,
                            nullptr, nullptr);
      }
      return text;
    }
    path.resize(path.size() * 2);
  }
}

const char key_forms_text[] =
    ", as UTF-8, or the characters the console draws them as (in its code page where DOS had "
    "it, else in code page 437)";

// A key's other form is in the code page the console draws a manual's
// bytes in, so that a key finds the heading as it shows; the console's
// input code page plays no part, since the command line comes as
// characters.
void add_key_forms(int& argc, char**& argv) {
  add_forms_of_keys(argc, argv, [](const char* key, std::string& form) {
    return code_page_form_of_key(key, console_code_page(), form);
  });
}

host& system_host() {
  static win32_host the_host;
  return the_host;
}

manual_block system_manual_block() {
  static char block[large_manual_block_size];
  return {block, sizeof block};
}
