// Text for the Windows console: UTF-8 as the UTF-16 the console is written
// in, so that it shows the same whatever the console's code page, and the
// code page a text of single bytes is drawn in.
#ifndef ZELMAN_WIN32_TEXT_H_
#define ZELMAN_WIN32_TEXT_H_

#include <cstddef>

// Converts the `size` bytes of UTF-8 at `text` to UTF-16 at `out`, which has
// room for `size` units; returns how many it wrote. A character cut short,
// or a byte that begins none, becomes one U+FFFD, as a UTF-8 terminal shows
// it.
std::size_t utf8_to_utf16(const char* text, std::size_t size, char16_t* out);

// How many of the `size` bytes at `text`, at most `limit`, can be converted
// on their own: a character or a CR LF is not split.
std::size_t utf8_piece_size(const char* text, std::size_t size, std::size_t limit);

// Whether the text ends in a character the cursor moves over, colour codes
// after it left aside: if the cursor is then at the start of a row, the
// console's own wrap put it there.
bool ends_in_shown_character(const char16_t* text, std::size_t size);

// Removes the colour codes (ESC [ digits and ; m) from the text, for a
// console that would show them as text; returns its new size.
std::size_t remove_colour_codes(char16_t* text, std::size_t size);

// Whether the console's code page `page` is one a DOS console could load,
// of one byte a character: a text of single bytes is drawn through it.
// Code page 437 stands in for any other (UTF-8, a Windows code page, none).
bool is_dos_code_page(unsigned page);

// The character a byte above 7Fh is drawn as in a DOS code page that reads
// it as `read` (0 for none): that character, or code page 437's where the
// code page has none or a control code there, or one of another plane's
// halves, so that the console is never given a control code.
char16_t code_page_glyph(unsigned char byte, char16_t read);

#endif  // ZELMAN_WIN32_TEXT_H_
