// UTF-8, read and written in one place for the screen's drawing, the
// Windows console and the terminal's keys.
#include "utf8.h"

utf8_character read_utf8(const unsigned char* text, std::size_t size) {
  const unsigned char lead = text[0];
  if (lead < 0x80) return {utf8_character::form::whole, 1, lead};
  // The length the lead byte announces, its bits, and the range the byte
  // after it must fall in so that the character is neither overlong, a
  // surrogate, nor beyond U+10FFFF.
  std::size_t length = 0;
  char32_t code = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0FU;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07U;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {utf8_character::form::broken, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == size) return {utf8_character::form::cut_short, size, 0};
    const unsigned char next = text[i];
    if (next < low || next > high) return {utf8_character::form::broken, i, 0};
    code = (code << 6) | (next & 0x3FU);
    low = 0x80;
    high = 0xBF;
  }
  return {utf8_character::form::whole, length, code};
}

bool in_utf8_character(const unsigned char* text, std::size_t size, std::size_t at,
                       std::size_t count) {
  // A character is told by its lead byte alone, never by what stands
  // before it, so the reading may begin up to three bytes back.
  std::size_t i = at < 3 ? 0 : at - 3;
  while (i < at + count && i < size) {
    const utf8_character c = read_utf8(text + i, size - i);
    if (c.kind == utf8_character::form::whole && c.size > 1 && i + c.size > at) return true;
    i += c.size;
  }
  return false;
}

std::size_t put_utf8(char16_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}
