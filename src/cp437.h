// Code page 437, the PC's own character set.
#ifndef ZELMAN_CP437_H_
#define ZELMAN_CP437_H_

// The characters of the bytes 80h to FFh.
extern const char16_t cp437_high[128];

#endif  // ZELMAN_CP437_H_
