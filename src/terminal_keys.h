// The bytes a terminal sends for one key press, and their DOS keyboard form.
#ifndef ZELMAN_TERMINAL_KEYS_H_
#define ZELMAN_TERMINAL_KEYS_H_

#include <cstddef>

// The longest key press kept; the rest of a longer one is still read and
// dropped, so it never leaks into the next prompt.
constexpr std::size_t key_press_max = 32;

// Whether the `size` bytes read so far make a whole key press, or more of it
// is still to come (an escape sequence or a UTF-8 character in progress).
bool key_press_complete(const unsigned char* bytes, std::size_t size);

// The DOS form of a key press: one byte for an ordinary key, or a zero byte
// and the PC scan code for an extended key. An unknown escape sequence
// becomes Esc, a key that goes on. Returns the number of bytes written to
// `dos` (1 or 2).
std::size_t translate_key_press(const unsigned char* bytes, std::size_t size, unsigned char dos[2]);

#endif  // ZELMAN_TERMINAL_KEYS_H_
