// Text for the Windows console: UTF-8 as the UTF-16 the console is written
// in, so that it shows the same whatever the console's code page.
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

#endif  // ZELMAN_WIN32_TEXT_H_
