// How the DOS screen drew a text's bytes, redone for a terminal of today.
#ifndef ZELMAN_DOS_SCREEN_H_
#define ZELMAN_DOS_SCREEN_H_

#include <cstddef>

#include "colour_code.h"  // colour codes go to a terminal as they are
#include "cp437.h"
#include "dos_cursor.h"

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
// the place of code page 437's. The rows are the DOS screen's: the cursor
// moves on as it did there, and the terminal is given a move to the next
// row (CR LF) where the DOS screen wrapped after its 80th column, and a TAB
// as the spaces DOS wrote wherever the terminal's own tab stop would land
// elsewhere.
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
  std::size_t draw(const char* text, std::size_t size, dos_cursor& cursor, char* out);

  // Whether a colour code has been drawn since the last forget_colours.
  bool colours_set() const { return colours_set_; }
  void forget_colours() { colours_set_ = false; }

 private:
  enum class charset { undecided, utf8, code_page };

  const bool utf8_terminal_;
  const char16_t* const code_page_;
  charset charset_ = charset::undecided;
  bool colours_set_ = false;
};

#endif  // ZELMAN_DOS_SCREEN_H_
