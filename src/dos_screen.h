// How the DOS screen drew a text's bytes, redone for a terminal of today.
#ifndef ZELMAN_DOS_SCREEN_H_
#define ZELMAN_DOS_SCREEN_H_

#include <cstddef>

#include "colour_code.h"  // colour codes go to a terminal as they are
#include "cp437.h"
#include "dos_cursor.h"

// The cells a terminal gives a character: two for a wide one (East Asian
// wide and fullwidth forms, most emoji), none for a combining mark or a
// character of no width, else one.
int terminal_cells(char32_t c);

// Where the terminal's cursor stands beside DOS's. DOS's counts bytes and
// decides every row end: the terminal is given a row move wherever DOS
// wrapped. The terminal's own cells since its last row move (a wide
// character two, a combining mark none) tell only where its cursor stands:
// for the prompt's place, a TAB's stop and the rows a terminal of any width
// moves down, each row wrapping late, as terminals do, at its last column.
class terminal_cursor {
 public:
  // Where a character's row move goes.
  enum class row_move {
    none,
    after,   // DOS's row ended with it, or within it: it stays whole on its row
    before,  // DOS's row ended within it where the terminal's has no room for it
  };

  terminal_cursor() = default;
  // Where DOS's cursor is `dos`, the terminal's as far along its row.
  explicit terminal_cursor(const dos_cursor& dos)
      : dos_(dos), cells_(dos.column()), reach_(cells_) {}

  const dos_cursor& dos() const { return dos_; }
  // The terminal's cells since its last row move.
  int column() const { return cells_; }

  // Puts a character of `bytes` bytes that the terminal gives `cells` cells.
  row_move put(int bytes, int cells);
  // The cells a TAB moves the terminal's cursor: to its own next stop,
  // which never passes DOS's, since the terminal's column never passes
  // DOS's; and whether the terminal's own TAB stops there (on the same
  // row, before its end and DOS's).
  int tab_cells() const { return dos_cursor::tab_size - cells_ % dos_cursor::tab_size; }
  bool tab_alike() const;
  // Puts a TAB: DOS's cursor to its next stop, the terminal's to its own.
  row_move put_tab();
  void back();
  void carriage_return();
  void line_feed();

  // The terminal whose rows are counted: `width` columns (80 when it does
  // not tell); the count starts again at 0, at the row the cursor is on.
  void count_rows(int width);
  int terminal_width() const { return width_; }
  // The rows the terminal has moved down since count_rows, to the row of
  // the last character put.
  int rows() const { return rows_ + rows_within(reach_); }

 private:
  // The rows below the first that a terminal row's `cells` cells take.
  int rows_within(int cells) const { return cells == 0 ? 0 : (cells - 1) / width_; }
  // The terminal is given a row move.
  void end_row();
  void go_on(int cells);

  dos_cursor dos_;
  int cells_ = 0;
  int reach_ = 0;  // the furthest cell reached since the last row move
  int width_ = dos_cursor::columns;
  int rows_ = 0;  // rows down at the row moves since count_rows
};

// Whether a byte that begins no colour code is drawn as the PC's glyph for
// it: every control byte, Esc included, but Tab, line feed, bell and
// backspace.
bool drawn_as_glyph(unsigned char c);

// How the drawing takes a text's bytes above 7Fh: there are none, they are
// well-formed UTF-8 (a character the text's start or end cuts allowed), or
// they are not.
enum class text_charset { ascii, utf8, other };
text_charset charset_of(const char* text, std::size_t size);

// Where the first byte of the `size` bytes at `text` stands that the drawing
// shows as the PC's glyph for a control byte, or `size` where none is: a
// colour code is no glyph, nor is an Esc that the text's end broke off.
std::size_t first_control_glyph(const char* text, std::size_t size);

// Draws texts on a terminal as the DOS console showed them: colour codes
// kept, every other control byte drawn as the PC's glyph for it (so that no
// manual can drive the terminal), and bytes above 7Fh either as UTF-8 or as
// code page 437, decided once for the run by the first text that holds one.
// No C1 control code (80h to 9Fh, or U+0080 to U+009F) ever goes out: in a
// UTF-8 run such a character, and every byte that is no part of a
// well-formed character, is drawn byte by byte in code page 437; a terminal
// that is not UTF-8 is given '?' for each of the bytes 80h to 9Fh. A colour
// code or a UTF-8 character that the end of a text broke off is left out.
// Where the terminal has loaded another DOS code page, its characters take
// the place of code page 437's. The rows are the DOS screen's: the terminal
// is given a move to the next row (CR LF) where the DOS screen wrapped
// after its 80th column, a character whose bytes cross that end whole on
// its row first; and a TAB as spaces wherever the terminal's own tab stop
// would land elsewhere than terminal_cursor's.
class dos_screen {
 public:
  // The room drawing `size` bytes may take: a TAB becomes up to 8 spaces,
  // and every wrap brings a row move.
  static constexpr std::size_t room(std::size_t size) { return 8 * size + 2 * (size / 9 + 2); }

  // `code_page` holds the characters of the bytes 80h to FFh, none of
  // them a control code; it must outlive the screen.
  explicit dos_screen(bool utf8_terminal, const char16_t* code_page = cp437_high)
      : utf8_terminal_(utf8_terminal), code_page_(code_page) {}

  // Writes to `out`, which has room(`size`) bytes, the bytes that draw the
  // `size` bytes of `text` where `cursor` stands, and moves it on; returns
  // how many it wrote.
  std::size_t draw(const char* text, std::size_t size, terminal_cursor& cursor, char* out);
  // The same where the terminal's cursor stands as far along its row as DOS's.
  std::size_t draw(const char* text, std::size_t size, dos_cursor& cursor, char* out);

  // Whether a colour code has been drawn since the last forget_colours.
  bool colours_set() const { return colours_set_; }
  void forget_colours() { colours_set_ = false; }

 private:
  enum class charset { undecided, utf8, code_page };

  // The first text that holds a byte above 7Fh decides how they are drawn.
  void decide_charset(const char* text, std::size_t size);
  // Each of these draws what begins the `size` bytes at `bytes` (a TAB, a
  // control byte or a character of ASCII, a byte of the upper half, a
  // UTF-8 character), at least one byte of it; it writes to `out + n`,
  // moving `n` on, and returns how many bytes it took.
  std::size_t draw_tab(terminal_cursor& cursor, char* out, std::size_t& n);
  std::size_t draw_single(unsigned char c, terminal_cursor& cursor, char* out, std::size_t& n);
  std::size_t draw_utf8(const unsigned char* bytes, std::size_t size, terminal_cursor& cursor,
                        char* out, std::size_t& n);

  const bool utf8_terminal_;
  const char16_t* const code_page_;
  charset charset_ = charset::undecided;
  bool colours_set_ = false;
};

#endif  // ZELMAN_DOS_SCREEN_H_
