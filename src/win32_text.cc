// Converting UTF-8 for the Windows console, and reading the texts written
// to it.
#include "win32_text.h"

namespace {

constexpr char16_t replacement = 0xFFFD;

bool is_colour_parameter(char16_t c) {
  return (c >= '0' && c <= '9') || c == ';';
}

// The size of the colour code that starts at `text[at]`, or 0.
std::size_t colour_code_size(const char16_t* text, std::size_t size, std::size_t at) {
  if (at + 2 > size || text[at] != 0x1B || text[at + 1] != '[') return 0;
  std::size_t end = at + 2;
  while (end < size && is_colour_parameter(text[end]))
    ++end;
  return end < size && text[end] == 'm' ? end + 1 - at : 0;
}

}  // namespace

std::size_t utf8_to_utf16(const char* text, std::size_t size, char16_t* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      out[n++] = lead;
      ++i;
      continue;
    }
    // The length the lead byte announces, and the range its second byte
    // must fall in so that the character is neither overlong, a surrogate,
    // nor beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t code = 0;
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
    }
    std::size_t taken = 1;
    for (; length != 0 && taken < length && i + taken < size; ++taken) {
      const unsigned char next = bytes[i + taken];
      if (next < low || next > high) break;
      code = (code << 6) | (next & 0x3FU);
      low = 0x80;
      high = 0xBF;
    }
    // A character cut short, or a byte that begins none, is one U+FFFD.
    if (length == 0 || taken < length) {
      out[n++] = replacement;
    } else if (code < 0x10000) {
      out[n++] = static_cast<char16_t>(code);
    } else {
      code -= 0x10000;
      out[n++] = static_cast<char16_t>(0xD800 + (code >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (code & 0x3FFU));
    }
    i += taken;
  }
  return n;
}

std::size_t utf8_piece_size(const char* text, std::size_t size, std::size_t limit) {
  if (size <= limit) return size;
  std::size_t cut = limit;
  // Back over up to three continuation bytes to the start of a character.
  for (int back = 0; back < 3 && cut > 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80;
       ++back) {
    --cut;
  }
  if (cut > 1 && text[cut - 1] == '\r' && text[cut] == '\n') --cut;
  return cut;
}

bool ends_in_shown_character(const char16_t* text, std::size_t size) {
  // Colour codes after the last character move nothing.
  char16_t last = 0;
  for (std::size_t i = 0; i < size;) {
    const std::size_t code = colour_code_size(text, size, i);
    if (code != 0) {
      i += code;
    } else {
      last = text[i++];
    }
  }
  return last >= 0x20 && last != 0x7F;
}

std::size_t remove_colour_codes(char16_t* text, std::size_t size) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < size;) {
    const std::size_t code = colour_code_size(text, size, i);
    if (code != 0) {
      i += code;
    } else {
      text[n++] = text[i++];
    }
  }
  return n;
}
