// The bytes a terminal sends for one key press, and their DOS keyboard form.
#ifndef ZELMAN_TERMINAL_KEYS_H_
#define ZELMAN_TERMINAL_KEYS_H_

#include <cstddef>

// The longest key press kept; the rest of a longer one is still read and
// dropped, so it never leaks into the next prompt.
constexpr std::size_t key_press_max = 32;

// How many of the `size` bytes read so far make the first key press: 0 while
// more of it may still come (an escape sequence or a UTF-8 character in
// progress). Bytes after it belong to the next key press.
std::size_t key_press_size(const unsigned char* bytes, std::size_t size);

// The DOS form of a key press: one byte for an ordinary key, or a zero byte
// and the PC scan code for an extended key. Esc before a whole sequence, a
// letter or a digit is Alt with that key, and Esc twice is Alt-Esc; an
// unknown escape sequence becomes Esc, a key that goes on. Returns the
// number of bytes written to `dos` (1 or 2).
std::size_t translate_key_press(const unsigned char* bytes, std::size_t size, unsigned char dos[2]);

#endif  // ZELMAN_TERMINAL_KEYS_H_
