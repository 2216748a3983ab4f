// Colour codes, the one escape sequence a manual may send a terminal: ESC,
// '[', parameters of digits split by ';', 'm', where every parameter sets a
// colour or a character attribute.
#ifndef ZELMAN_COLOUR_CODE_H_
#define ZELMAN_COLOUR_CODE_H_

#include <cstddef>

// The byte that begins a colour code, and every other escape sequence.
constexpr unsigned char esc = 0x1B;

// The size of the colour code that begins the `size` characters at `text`,
// or 0. A colour code's parameters are those of Select Graphic Rendition
// that change nothing but how the characters after it look: 0 to 9
// (normal, bold, faint, italic, underlined, blinking, inverse, hidden,
// crossed out), 21 to 25 and 27 to 29 (their ends), 30 to 37 and 39, 40 to
// 47 and 49 (the colours and their defaults), 90 to 97 and 100 to 107 (the
// bright colours), and 38 or 48 with 5 and a colour's number, or with 2 and
// its red, green and blue, each 0 to 255; an empty parameter is 0. Any
// other parameter (a font, 10 to 20, which on some consoles switches the
// character set, or one reserved, 26 and 50 on) makes the sequence no
// colour code.
std::size_t colour_code_size(const unsigned char* text, std::size_t size);
std::size_t colour_code_size(const char16_t* text, std::size_t size);

// Whether the `size` bytes at `text`, which begin with ESC, could still
// have been a colour code when they end: the text's end broke one off.
bool colour_code_cut_short(const unsigned char* text, std::size_t size);

// The size of the `size` bytes at `text` less a colour code that their end
// broke off, if any.
std::size_t without_cut_colour_code(const unsigned char* text, std::size_t size);

// The colour code that puts the terminal's colours back to its defaults.
constexpr char colour_reset[] = "\x1b[0m";

#endif  // ZELMAN_COLOUR_CODE_H_
