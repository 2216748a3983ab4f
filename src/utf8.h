// UTF-8: where a character ends, whether it is whole, and its writing.
#ifndef ZELMAN_UTF8_H_
#define ZELMAN_UTF8_H_

#include <cstddef>

// What the bytes at the start of a text are, read as UTF-8.
struct utf8_character {
  enum class form {
    whole,      // a well-formed character, ASCII included
    cut_short,  // the start of a well-formed character that the text's end broke off
    broken,     // bytes that begin no character, or a start that the next byte breaks
  };
  form kind;
  // whole: the character's bytes; cut_short: the rest of the text; broken:
  // the bytes before the one that breaks the character, at least one.
  std::size_t size;
  char32_t code;  // the character, when whole
};

// Reads the character at the start of the `size` bytes at `text`, which
// are at least one. Overlong forms, surrogates and anything beyond U+10FFFF
// are broken.
utf8_character read_utf8(const unsigned char* text, std::size_t size);

// Whether one of the `count` bytes from `at` of the `size` bytes at `text`
// is part of a well-formed character of two bytes or more, the text read
// as UTF-8 from its start.
bool in_utf8_character(const unsigned char* text, std::size_t size, std::size_t at,
                       std::size_t count);

// Writes the UTF-8 form of `c`, a character of the basic plane; returns
// its size, at most 3.
std::size_t put_utf8(char16_t c, char* out);

// Whether `c` can only stand inside a character, after its first byte.
constexpr bool is_utf8_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

#endif  // ZELMAN_UTF8_H_
