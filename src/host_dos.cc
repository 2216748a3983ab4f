// The host on DOS: files, standard handles and keys through int 21h.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "command_tail.h"
#include "console.h"
#include "host.h"
#include "manual.h"

// The root is that of the current drive; DOS takes '/' between components
// as well as '\\'.
const path_syntax system_paths = {"\\", '\\', "\\/", nullptr};

namespace {

// The registers of a DOS call that its functions take and give.
struct dos_registers {
  std::uint16_t ax;
  std::uint16_t bx;
  std::uint16_t cx;
  std::uint16_t dx;
};

// Calls DOS; false when it reports a failure (the carry flag), its error
// code then in ax.
bool call_dos(dos_registers& r) {
  bool failed = false;
  asm volatile("int $0x21"
               : "=@ccc"(failed), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
               :
               : "memory");
  return !failed;
}

// The offset of a buffer in the program's one segment, as DS:DX takes it.
std::uint16_t offset_of(const void* p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Calls the BIOS's video services (int 10h), which take and give the same
// registers.
void call_video(dos_registers& r) {
  asm volatile("int $0x10" : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx) : : "memory");
}

constexpr std::uint16_t stdin_handle = 0;
constexpr std::uint16_t stdout_handle = 1;
constexpr std::uint16_t stderr_handle = 2;
constexpr std::uint16_t no_handle = 0xFFFF;

// Device information (IOCTL 4400h) of a handle: bit 7 a character device,
// bit 0 the console's input, bit 1 its output.
constexpr std::uint16_t is_device = 0x80;
constexpr std::uint16_t console_input = 0x01;
constexpr std::uint16_t console_output = 0x02;

std::uint16_t device_information(std::uint16_t handle) {
  dos_registers r{0x4400, handle, 0, 0};
  return call_dos(r) ? r.dx : 0;
}

// Writes to a handle; the bytes written, or -1 with the error in `error`.
long write_handle(std::uint16_t handle, const char* text, std::size_t size, std::uint16_t* error) {
  dos_registers r{0x4000, handle, static_cast<std::uint16_t>(size), offset_of(text)};
  if (!call_dos(r)) {
    *error = r.ax;
    return -1;
  }
  return r.ax;
}

// The reason for a write that DOS did not complete: its error code, or
// none for a short write, which only a full disk makes.
const char* reason_for(std::uint16_t error, char* digits_buffer) {
  switch (error) {
    case 0:
      return "Insufficient disk space";
    case 5:
      return "Access denied";
    case 6:
      return "Invalid handle";
    default:
      break;
  }
  char* p = digits_buffer;
  for (const char* prefix = "Error "; *prefix != '\0'; ++prefix)
    *p++ = *prefix;
  char digits[6];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + error % 10);
    error = static_cast<std::uint16_t>(error / 10);
  } while (error != 0);
  while (n > 0)
    *p++ = digits[--n];
  *p = '\0';
  return digits_buffer;
}

class dos_host final : public host {
 public:
  dos_host()
      : stdin_console_((device_information(stdin_handle) & (is_device | console_input)) ==
                       (is_device | console_input)),
        stderr_console_((device_information(stderr_handle) & (is_device | console_output)) ==
                        (is_device | console_output)),
        stdout_information_(device_information(stdout_handle)) {}

  // DOS takes names without regard to letter case itself.
  bool open_manual_file(const char* dir, const char* path) override {
    close_manual();
    char full[128];
    if (!join_place_path(dir, path, '\\', full, sizeof full)) return false;
    dos_registers r{0x3D00, 0, 0, offset_of(full)};
    if (!call_dos(r)) return false;
    manual_ = r.ax;
    // A device by the manual's name is no manual.
    if ((device_information(manual_) & is_device) != 0) {
      close_manual();
      return false;
    }
    return true;
  }

  long read_manual(char* buffer, std::size_t size) override {
    if (manual_ == no_handle) return -1;
    if (size > 0x8000) size = 0x8000;
    dos_registers r{0x3F00, manual_, static_cast<std::uint16_t>(size), offset_of(buffer)};
    return call_dos(r) ? r.ax : -1;
  }

  void close_manual() override {
    if (manual_ == no_handle) return;
    dos_registers r{0x3E00, manual_, 0, 0};
    call_dos(r);
    manual_ = no_handle;
  }

  output_kind stdout_kind() override {
    if ((stdout_information_ & is_device) == 0) return output_kind::file;
    return (stdout_information_ & console_output) != 0 ? output_kind::terminal
                                                       : output_kind::device;
  }

  bool line_ends_in_cr_lf() override { return true; }

  // Not asked: a page on the DOS screen is 24 lines whatever its rows.
  int terminal_rows() override { return 0; }
  int terminal_columns() override { return 0; }

  bool terminal_takes_utf8() override { return false; }

  bool terminal_is_pc_screen() override { return true; }

  bool write_stdout(const char* text, std::size_t size) override {
    while (size != 0) {
      const std::size_t want = size < 0x8000 ? size : 0x8000;
      const long written = write_handle(stdout_handle, text, want, &error_);
      if (written < 0) return false;
      if (static_cast<std::size_t>(written) != want) {
        error_ = 0;
        return false;
      }
      text += written;
      size -= want;
    }
    return true;
  }

  // The BIOS writes a character at the cursor without acting on it (int
  // 10h function 0Ah) but leaves the cursor where it was. So a space goes
  // first, through DOS: in the colours a colour code set, moving the cursor
  // on as for any character, to the next row and scrolling the screen after
  // the 80th column. The glyph then takes the space's cell, the one before
  // the cursor.
  bool write_stdout_glyph(unsigned char c) override {
    if (!write_stdout(" ", 1)) return false;
    dos_registers r{0x0F00, 0, 0, 0};  // the page shown, in BH
    call_video(r);
    const std::uint16_t page = r.bx & 0xFF00;
    r = {0x0300, page, 0, 0};  // the cursor: row in DH, column in DL
    call_video(r);
    const std::uint16_t cursor = r.dx;
    const std::uint16_t cell = (cursor & 0xFF) != 0
                                   ? static_cast<std::uint16_t>(cursor - 1)
                                   : static_cast<std::uint16_t>(cursor - 0x0100 + 79);
    r = {0x0200, page, 0, cell};
    call_video(r);
    r = {static_cast<std::uint16_t>(0x0A00 | c), page, 1, 0};
    call_video(r);
    r = {0x0200, page, 0, cursor};
    call_video(r);
    return true;
  }

  const char* write_error() override { return reason_for(error_, reason_); }

  // Each line feed goes out as CR LF.
  void write_stderr(const char* text, std::size_t size) override {
    char piece[256];
    write_in_cr_lf(text, size, piece, sizeof piece, [](const char* bytes, std::size_t n) {
      std::uint16_t ignored = 0;
      write_handle(stderr_handle, bytes, n, &ignored);
    });
  }

  // The console's keys by function 07h: no echo, no Ctrl-C check, an
  // extended key as 0 and its scan code. 07h cannot tell the end of a
  // redirected input, so any other input is read a byte at a time.
  int read_key_byte() override {
    if (stdin_console_) {
      dos_registers r{0x0700, 0, 0, 0};
      call_dos(r);
      return r.ax & 0xFF;
    }
    unsigned char byte = 0;
    dos_registers r{0x3F00, stdin_handle, 1, offset_of(&byte)};
    return call_dos(r) && r.ax == 1 ? byte : no_key;
  }

  bool erases_prompt_by_moves() override { return false; }

  // The BIOS gives the cursor where the prompt ended and sets it where the
  // prompt began, however many rows it took: backspaces stop at a row's
  // start. The prompt's cells are written over with spaces, which wrap as
  // the prompt did, and the cursor is set back at its start. On the
  // console, one call writes them (int 10h function 0Ah), wrapping alike and
  // leaving the cursor at their start and the cells' colours as they were.
  void erase_prompt(const prompt_eraser& eraser) override {
    dos_registers r{0x0F00, 0, 0, 0};  // the page shown, in BH
    call_video(r);
    const std::uint16_t page = r.bx & 0xFF00;
    r = {0x0300, page, 0, 0};  // the cursor: row in DH, column in DL
    call_video(r);
    const int row = (r.dx >> 8) - eraser.where.up;
    const auto start =
        static_cast<std::uint16_t>(((row < 0 ? 0 : row) << 8) | (eraser.where.start_column & 0xFF));
    r = {0x0200, page, 0, start};
    call_video(r);
    const auto cells = static_cast<std::uint16_t>(eraser.cells < 80 ? eraser.cells : 80);
    if (stderr_console_) {
      r = {0x0A00 | ' ', page, cells, 0};
      call_video(r);
      return;
    }
    char spaces[80];
    std::memset(spaces, ' ', cells);
    std::uint16_t ignored = 0;
    write_handle(stderr_handle, spaces, cells, &ignored);
    r = {0x0200, page, 0, start};
    call_video(r);
  }

  // The keys of 07h are read without echo at any time, and Ctrl-C while
  // text is written ends the run by DOS itself.
  void set_keyboard_mode(keyboard_mode) override {}

 private:
  const bool stdin_console_;
  const bool stderr_console_;
  const std::uint16_t stdout_information_;
  std::uint16_t manual_ = no_handle;
  std::uint16_t error_ = 0;
  char reason_[16] = {};
};

}  // namespace

// The PSP's command tail, at 80h (the link script places it): its length,
// then its text, ended by a CR.
extern "C" const unsigned char dos_command_tail[];

// DOS hands a program its command tail whole, redirections taken out.
void system_arguments(int& argc, char**& argv) {
  constexpr std::size_t tail_max = 127;
  // A tail of 127 bytes holds at most 64 arguments; the name comes first
  // and a null pointer last.
  constexpr std::size_t arguments_max = 64;
  static char tail[tail_max + 1];
  static char name[] = "ZELMAN";
  static char* args[arguments_max + 2];
  std::size_t size = 0;
  const std::size_t length = dos_command_tail[0] < tail_max ? dos_command_tail[0] : tail_max;
  // DOS writes the tail before the program starts, which cppcheck cannot
  // see: it takes the length for the zero of a constant never written.
  // cppcheck-suppress knownConditionTrueFalse
  while (size < length && dos_command_tail[1 + size] != '\r') {
    tail[size] = static_cast<char>(dos_command_tail[1 + size]);
    ++size;
  }
  tail[size] = '\0';
  args[0] = name;
  const std::size_t count = split_command_tail(tail, args + 1, arguments_max);
  args[count + 1] = nullptr;
  argc = static_cast<int>(count + 1);
  argv = args;
}

// The keys come in the code page DOS reads the manual in: they have no
// other form to add.
const char key_forms_text[] = "";
void add_key_forms(int&, char**&) {}

// Built in place on first use: a static object would want constructors
// run at start and its destructor registered for the end.
host& system_host() {
  static host* the_host = nullptr;
  if (the_host == nullptr) {
    alignas(dos_host) static unsigned char storage[sizeof(dos_host)];
    the_host = new (storage) dos_host;
  }
  return *the_host;
}

// One segment holds code, data and stack: 20 KB is the block, under a third
// of it. Each read costs DOS far more than its bytes do, so the block is as
// large as leaves the segment room to spare.
manual_block system_manual_block() {
  static char block[20480];
  return {block, sizeof block};
}

// The prompt after the start-up's "Not enough memory", as after every other
// failure, where the stack has room for it though not for a lookup.
extern "C" void dos_prompt_after_failure() {
  console con(system_host());
  con.pause_for_key();
}
