// Converting UTF-8 for the Windows console, and reading the texts written
// to it.
#include "win32_text.h"

#include <algorithm>
#include <iterator>

#include "colour_code.h"
#include "cp437.h"
#include "utf8.h"

namespace {

constexpr char16_t replacement = 0xFFFD;

}  // namespace

std::size_t utf8_to_utf16(const char* text, std::size_t size, char16_t* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t n = 0;
  for (std::size_t i = 0; i < size;) {
    const utf8_character c = read_utf8(bytes + i, size - i);
    i += c.size;
    // A character cut short, or a byte that begins none, is one U+FFFD.
    if (c.kind != utf8_character::form::whole) {
      out[n++] = replacement;
    } else if (c.code < 0x10000) {
      out[n++] = static_cast<char16_t>(c.code);
    } else {
      const char32_t above = c.code - 0x10000;
      out[n++] = static_cast<char16_t>(0xD800 + (above >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (above & 0x3FFU));
    }
  }
  return n;
}

std::size_t utf8_piece_size(const char* text, std::size_t size, std::size_t limit) {
  if (size <= limit) return size;
  std::size_t cut = limit;
  // Back over up to three continuation bytes to the start of a character.
  for (int back = 0;
       back < 3 && cut > 1 && is_utf8_continuation(static_cast<unsigned char>(text[cut])); ++back) {
    --cut;
  }
  if (cut > 1 && text[cut - 1] == '\r' && text[cut] == '\n') --cut;
  return cut;
}

bool ends_in_shown_character(const char16_t* text, std::size_t size) {
  // Colour codes after the last character move nothing.
  char16_t last = 0;
  for (std::size_t i = 0; i < size;) {
    const std::size_t code = colour_code_size(text + i, size - i);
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
    const std::size_t code = colour_code_size(text + i, size - i);
    if (code != 0) {
      i += code;
    } else {
      text[n++] = text[i++];
    }
  }
  return n;
}

bool is_dos_code_page(unsigned page) {
  // The code pages of one byte a character that DOS shipped for its
  // console, Latin, Greek, Cyrillic, Baltic, Hebrew and Arabic; its code
  // pages of two bytes would cut a character in two at every byte.
  static const unsigned pages[] = {437, 720, 737, 775, 850, 852, 855, 857, 858,
                                   860, 861, 862, 863, 864, 865, 866, 869};
  return std::find(std::begin(pages), std::end(pages), page) != std::end(pages);
}

char16_t code_page_glyph(unsigned char byte, char16_t read) {
  const bool control = read < 0x20 || (read >= 0x7F && read <= 0x9F);
  const bool half = read >= 0xD800 && read <= 0xDFFF;
  return control || half ? cp437_high[byte - 0x80] : read;
}
