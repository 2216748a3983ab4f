// Code page 437, the PC's own character set.
#ifndef ZELMAN_CP437_H_
#define ZELMAN_CP437_H_

#include <cstddef>

// The characters of the bytes 80h to FFh.
extern const char16_t cp437_high[128];

// The byte of `character` in code page 437; '?' where it has none, so that
// a character typed on the keyboard is still a key, and never q.
unsigned char cp437_byte(char16_t character);

// Writes the zero-terminated UTF-8 `text` in code page 437 to `out`, which
// has room for as many bytes; false, `out` left undefined, where the text is
// not well-formed UTF-8 or holds a character the code page lacks.
bool utf8_to_cp437(const char* text, char* out);

#endif  // ZELMAN_CP437_H_
