// The operating system services zelman uses, behind one interface so that
// the lookup and the console can run against a fake host in tests.
#ifndef ZELMAN_HOST_H_
#define ZELMAN_HOST_H_

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "cp437.h"
#include "manual_places.h"
#include "manual_source.h"
#include "prompt_geometry.h"

// What standard output is connected to; it decides buffering and the wrap.
enum class output_kind {
  file,      // anything that is not a character device: block buffered
  device,    // a character device that is not a terminal, such as /dev/null
  terminal,  // a terminal: unbuffered, and the console wraps after column 80
};

// How to erase the prompt standing on standard error, and leave the cursor
// where it began.
struct prompt_eraser {
  // The bytes that do it: on a terminal the ECMA-48 moves (CR, erase in
  // line, cursor up, cursor forward) for its width as the key came;
  // elsewhere backspaces and spaces. Zero-terminated.
  const char* text;
  // Where the prompt stands, for a screen that takes no such moves: the
  // rows its end is below its start, and the column it began in.
  prompt_rows where;
  int cells;  // the columns it takes
};

// Returned by read_key_byte when standard input has no more keys to give.
constexpr int no_key = -1;

// How the keyboard is set while the program runs, when standard input is a
// terminal; a host whose input is not one ignores it.
enum class keyboard_mode {
  as_found,  // as it was when the program started: the state of every end
  output,    // text is being written: no echo and no line editing, keys typed
             // ahead are kept, and Ctrl-C ends the run as it does on DOS
  prompt,    // waiting for a key: as for output, and every key is a key,
             // Ctrl-C, Ctrl-Z and the other signal keys included
};

// The manual, and the rest of what the program needs of the system.
class host : public manual_source {
 public:
  // Whether the last open_manual_file found a device where the manual
  // should be (NUL or CON on Windows), which it refused as no manual.
  virtual bool last_open_found_device() { return false; }
  virtual output_kind stdout_kind() = 0;
  // Whether text output ends its lines in CR LF, as DOS and Windows write
  // text; else in a line feed alone. The console then hands write_stdout
  // every line end in CR LF already, so that blocks for a file stay whole;
  // write_stderr turns each line feed into CR LF itself.
  virtual bool line_ends_in_cr_lf() = 0;
  // The rows of the terminal that standard output is, asked afresh each
  // time; 0 when it is not a terminal or does not tell.
  virtual int terminal_rows() = 0;
  // The columns of the terminal the program writes to, standard output's
  // or else standard error's, asked afresh each time; 0 when neither is a
  // terminal or it does not tell.
  virtual int terminal_columns() = 0;
  // Whether the terminal that standard output is takes UTF-8; when it does
  // not, each byte written to it is one character.
  virtual bool terminal_takes_utf8() = 0;
  // Whether standard output's terminal is the PC's text screen itself, as
  // on DOS: it draws every byte as its code page 437 glyph and moves to the
  // next row after the 80th column by itself, so text goes to it as it
  // stands, with no move of its own after a full row.
  virtual bool terminal_is_pc_screen() { return false; }
  // The characters of the bytes 80h to FFh in the code page the terminal
  // draws a text of single bytes in, which has no control codes there:
  // code page 437, the PC's own, unless the host's console has loaded
  // another DOS code page.
  virtual const char16_t* terminal_code_page() { return cp437_high; }
  // Writes all `size` bytes to standard output, or returns false.
  virtual bool write_stdout(const char* text, std::size_t size) = 0;
  // Shows on the PC's screen the glyph of code page 437 for the byte `c`
  // where the cursor stands, without the screen acting on the byte, and
  // moves the cursor on as for any other character; false as write_stdout.
  // Only asked of a host whose terminal_is_pc_screen.
  virtual bool write_stdout_glyph(unsigned char c) {
    const char byte = static_cast<char>(c);
    return write_stdout(&byte, 1);
  }
  // Why the last write_stdout failed, as a short phrase for a message.
  virtual const char* write_error() = 0;
  // Whether standard error is a terminal (a console, the PC's screen). One
  // that is not, a file, a pipe or a device, is given the prompt whole and
  // its eraser as backspaces and spaces, and keeps a cursor of its own; a
  // terminal on both streams is taken for one screen.
  virtual bool stderr_is_terminal() { return true; }
  // Writes to standard error; there is nowhere to report its failure.
  virtual void write_stderr(const char* text, std::size_t size) = 0;

  // One byte of a key from standard input, read without echo and without
  // waiting for Enter; an extended key comes as a zero byte and then its
  // scan code. Returns no_key at the end of input or on a read error.
  virtual int read_key_byte() = 0;

  // Sets the keyboard's mode. The first call takes the settings as found,
  // once for the run; as_found puts them back. Where the settings found
  // when changing them are not the ones last set, another program has taken
  // the terminal meanwhile, and they are left alone.
  virtual void set_keyboard_mode(keyboard_mode mode) = 0;

  // What the terminal shows that an end or a stop the host sees for itself
  // (a signal, say) must take back first, as the console would have.
  // `reset` (nullptr for none) puts back the colours a text on standard
  // output may have set: told just before the text goes out, and taken
  // back just after the reset has, so that no end finds colours it was not
  // told of. A host that sees no such end ignores it.
  virtual void set_colour_reset(const char* /*reset*/) {}

  // Writes the prompt, zero-terminated, to standard error. From the moment
  // it shows to the moment erase_prompt has written `eraser`
  // (zero-terminated, the text of erase_prompt's eraser), an end or a stop
  // the host sees for itself erases it first, and the end of a stop shows
  // it again: no such end may fall between a write and the host's knowing
  // of it.
  virtual void show_prompt(const char* prompt, const char* /*eraser*/) {
    write_stderr(prompt, std::strlen(prompt));
  }
  // Erases the prompt, which was the last text on standard error, and
  // leaves the cursor where it began; a terminal is given the eraser's
  // moves.
  virtual void erase_prompt(const prompt_eraser& eraser) {
    write_stderr(eraser.text, std::strlen(eraser.text));
  }
  // Whether erase_prompt writes the eraser's moves, which a prompt may then
  // use to find its own place; false for a host with a cursor of its own.
  virtual bool erases_prompt_by_moves() { return true; }
};

// Writes a zero-terminated message to standard error.
inline void write_stderr_text(host& h, const char* text) {
  h.write_stderr(text, std::strlen(text));
}

// Hands `write` the `size` bytes at `text` with each line feed as CR LF, as
// DOS and Windows write text, a piece of at most `piece_size` bytes (two or
// more) at a time through `piece`. A piece ends between two UTF-8
// characters where it can, never inside one: a console that takes each
// piece as text of its own would make two wrong characters of its halves.
template <typename write_piece>
void write_in_cr_lf(const char* text, std::size_t size, char* piece, std::size_t piece_size,
                    write_piece write) {
  const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  while (size != 0) {
    std::size_t n = 0;
    std::size_t used = 0;
    // A run up to the next line feed at a time: a byte goes in while two
    // bytes of room are left, a line feed with its CR.
    while (used < size && n + 2 <= piece_size) {
      const std::size_t room = std::min(size - used, piece_size - 1 - n);
      const void* const lf = std::memchr(text + used, '\n', room);
      const std::size_t run =
          lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - (text + used))
                        : room;
      std::memcpy(piece + n, text + used, run);
      n += run;
      used += run;
      if (lf == nullptr) continue;
      piece[n++] = '\r';
      piece[n++] = '\n';
      ++used;
    }
    // A character the end cut goes whole into the next piece, where the
    // piece holds more than it (at most three bytes of it are here).
    if (used < size && continues(text[used])) {
      std::size_t back = 0;
      while (back < 3 && back < n && continues(piece[n - 1 - back]))
        ++back;
      if (back + 1 < n && static_cast<unsigned char>(piece[n - 1 - back]) >= 0xC0) {
        n -= back + 1;
        used -= back + 1;
      }
    }
    write(piece, n);
    text += used;
    size -= used;
  }
}

// How this host writes paths, and the root it takes the manual's places
// under the root from.
extern const path_syntax system_paths;

// Sets `argc` and `argv` to the program's arguments, its name first: on
// POSIX as the system gave them; where a program receives its command line
// whole, that line split by the program's own rule (split_command_tail).
void system_arguments(int& argc, char**& argv);

// Adds after the search keys (argv[1] on) each key's form in the code page
// a DOS program would have been given it in, where that form exists and
// differs, so that a manual in either encoding is found: on Windows, whose
// keys are UTF-8, the console's OEM code page; on POSIX, when the locale is
// UTF-8, code page 437. The lookup takes the keys from the old `argc` on as
// such forms (lookup_main).
void add_key_forms(int& argc, char**& argv);
// What add_key_forms adds, in words for a message about bytes above 7Fh in
// keywords: ", or, ..., the ... characters they are"; empty where it adds
// nothing.
extern const char key_forms_text[];

// The host the program runs on.
host& system_host();

// The reader's block on this host, for the whole run: large where memory is
// plentiful, a few KB where code, data and stack share one 64 KB segment.
struct manual_block;
manual_block system_manual_block();

#endif  // ZELMAN_HOST_H_
