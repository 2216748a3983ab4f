// Colour codes, the one escape sequence a manual may send a terminal: ESC,
// '[', digits and ';', 'm'.
#ifndef ZELMAN_COLOUR_CODE_H_
#define ZELMAN_COLOUR_CODE_H_

#include <cstddef>

// The byte that begins a colour code, and every other escape sequence.
constexpr unsigned char esc = 0x1B;

// The size of the colour code that begins the `size` characters at `text`,
// or 0.
std::size_t colour_code_size(const unsigned char* text, std::size_t size);
std::size_t colour_code_size(const char16_t* text, std::size_t size);

// Whether the `size` bytes at `text`, which begin with ESC, could still
// have been a colour code when they end: the text's end broke one off.
bool colour_code_cut_short(const unsigned char* text, std::size_t size);

// The colour code that puts the terminal's colours back to its defaults.
constexpr char colour_reset[] = "\x1b[0m";

#endif  // ZELMAN_COLOUR_CODE_H_
