// The PC's glyphs, code page 437, colour codes and UTF-8, for the terminal.
#include "dos_screen.h"

#include "cp437.h"

namespace {

constexpr unsigned char esc = 0x1B;

// The glyphs the PC drew for the control bytes 01h to 1Fh (00h never reaches
// the screen) and for 7Fh.
constexpr char16_t control_glyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h   ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h ↑ ↓ → ← ∟ ↔ ▲ ▼
};
constexpr char16_t delete_glyph = 0x2302;  // ⌂

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}
bool is_parameter(unsigned char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

// Writes the UTF-8 form of `c`; returns its size.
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

// Whether `text` is well-formed UTF-8 as far as it goes: it may begin inside
// a character whose start the chunk before held, and end inside one that
// the cut or the chunk's end broke off.
bool well_formed_utf8(const unsigned char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && i < 3 && is_continuation(text[i]))
    ++i;
  while (i < size) {
    const unsigned char lead = text[i];
    std::size_t want = 1;
    unsigned char low = 0x80;  // the range of the byte after the lead
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      want = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      want = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      want = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      want = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    for (std::size_t k = 1; k < want; ++k) {
      if (i + k == size) return true;
      const unsigned char c = text[i + k];
      if (k == 1 ? c < low || c > high : !is_continuation(c)) return false;
    }
    i += want;
  }
  return true;
}

// The size of a UTF-8 character at the end of `text` that the text's end
// broke off, or 0.
std::size_t broken_character_at_end(const unsigned char* text, std::size_t size) {
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const unsigned char c = text[size - back];
    if (is_continuation(c)) continue;
    const std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return want > back ? back : 0;
  }
  return 0;
}

bool has_high_byte(const unsigned char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] >= 0x80) return true;
  }
  return false;
}

// Whether the ESC at `text` begins what could still have been a colour code
// when the text ends: the cut broke it off.
bool broken_off_at_end(const unsigned char* text, std::size_t size) {
  if (size == 1) return true;
  if (text[1] != '[') return false;
  for (std::size_t i = 2; i < size; ++i) {
    if (!is_parameter(text[i])) return false;
  }
  return true;
}

// TAB, LF, BEL and BS did on DOS what they do on a terminal.
bool goes_as_it_is(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\a' || c == '\b';
}

}  // namespace

std::size_t colour_code_size(const unsigned char* text, std::size_t size) {
  if (size < 3 || text[0] != esc || text[1] != '[') return 0;
  std::size_t i = 2;
  while (i < size && is_parameter(text[i]))
    ++i;
  return i < size && text[i] == 'm' ? i + 1 : 0;
}

bool drawn_as_glyph(unsigned char c) {
  return (c < 0x20 || c == 0x7F) && !goes_as_it_is(c);
}

std::size_t dos_screen::draw(const char* text, std::size_t size, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (utf8_terminal_ && charset_ == charset::undecided && has_high_byte(bytes, size)) {
    charset_ = well_formed_utf8(bytes, size) ? charset::utf8 : charset::cp437;
  }
  // A character the cut broke off is left out, as is a colour code: its
  // start alone would be drawn on the next row.
  if (charset_ == charset::utf8) size -= broken_character_at_end(bytes, size);
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = bytes[i];
    if (c == esc) {
      const std::size_t colour = colour_code_size(bytes + i, size - i);
      if (colour != 0) {
        for (std::size_t k = 0; k < colour; ++k)
          out[n++] = static_cast<char>(bytes[i + k]);
        i += colour - 1;
        colours_set_ = true;
        continue;
      }
      if (broken_off_at_end(bytes + i, size - i)) break;
    }
    const bool control = drawn_as_glyph(c);
    if (control && utf8_terminal_) {
      n += put_utf8(c == 0x7F ? delete_glyph : control_glyphs[c], out + n);
    } else if (control) {
      out[n++] = '?';
    } else if (c >= 0x80 && charset_ == charset::cp437) {
      n += put_utf8(cp437_high[c - 0x80], out + n);
    } else {
      out[n++] = static_cast<char>(c);
    }
  }
  return n;
}
