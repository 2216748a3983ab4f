// The PC's glyphs, code page 437, colour codes and UTF-8, for the terminal.
#include "dos_screen.h"

#include "colour_code.h"
#include "cp437.h"
#include "utf8.h"

namespace {

// The glyphs the PC drew for the control bytes 01h to 1Fh (00h never reaches
// the screen) and for 7Fh.
constexpr char16_t control_glyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h   ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h ↑ ↓ → ← ∟ ↔ ▲ ▼
};
constexpr char16_t delete_glyph = 0x2302;  // ⌂

// Whether `text` is well-formed UTF-8 as far as it goes: it may begin inside
// a character whose start the chunk before held, and end inside one that
// the cut or the chunk's end broke off.
bool well_formed_utf8(const unsigned char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && i < 3 && is_utf8_continuation(text[i]))
    ++i;
  while (i < size) {
    const utf8_character c = read_utf8(text + i, size - i);
    if (c.kind == utf8_character::form::broken) return false;
    i += c.size;
  }
  return true;
}

bool has_high_byte(const unsigned char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] >= 0x80) return true;
  }
  return false;
}

// The C1 control codes: an 8-bit terminal takes 9Bh as CSI and 9Dh as OSC,
// a UTF-8 one U+009B and U+009D.
bool is_c1(char32_t c) {
  return c >= 0x80 && c <= 0x9F;
}

// TAB, LF, BEL and BS did on DOS what they do on a terminal.
bool goes_as_it_is(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\a' || c == '\b';
}

// Draws the bytes, all above 7Fh, as the characters of `code_page`.
std::size_t put_code_page(const char16_t* code_page, const unsigned char* bytes, std::size_t size,
                          char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i)
    n += put_utf8(code_page[bytes[i] - 0x80], out + n);
  return n;
}

}  // namespace

bool drawn_as_glyph(unsigned char c) {
  return (c < 0x20 || c == 0x7F) && !goes_as_it_is(c);
}

text_charset charset_of(const char* text, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (!has_high_byte(bytes, size)) return text_charset::ascii;
  return well_formed_utf8(bytes, size) ? text_charset::utf8 : text_charset::other;
}

std::size_t first_control_glyph(const char* text, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == esc) {
      const std::size_t colour = colour_code_size(bytes + i, size - i);
      if (colour != 0) {
        i += colour - 1;
        continue;
      }
      if (colour_code_cut_short(bytes + i, size - i)) return size;
    }
    if (drawn_as_glyph(bytes[i])) return i;
  }
  return size;
}

std::size_t dos_screen::draw(const char* text, std::size_t size, dos_cursor& cursor, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (utf8_terminal_ && charset_ == charset::undecided) {
    const text_charset taken = charset_of(text, size);
    if (taken != text_charset::ascii) {
      charset_ = taken == text_charset::utf8 ? charset::utf8 : charset::code_page;
    }
  }
  std::size_t n = 0;
  // The character drawn from `begin` on takes `cells` cells: a row move
  // goes before it where it does not fit, and after it where it fills the
  // row.
  const auto put_cell_at = [&](std::size_t begin, int cells) {
    if (!cursor.fits(cells)) {
      for (std::size_t k = n; k > begin; --k)
        out[k + 1] = out[k - 1];
      out[begin] = '\r';
      out[begin + 1] = '\n';
      n += 2;
      cursor.wrap();
    }
    if (cursor.put(cells)) {
      out[n++] = '\r';
      out[n++] = '\n';
    }
  };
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
      // A code the cut broke off is left out: its start alone would be
      // drawn on the next row.
      if (colour_code_cut_short(bytes + i, size - i)) break;
    }
    if (goes_as_it_is(c)) {
      if (c == '\t') {
        const int cells = cursor.tab_cells();
        if (cursor.terminal_tab_alike()) {
          out[n++] = '\t';
        } else {
          for (int k = 0; k < cells; ++k)
            out[n++] = ' ';
        }
        put_cell_at(n, cells);
        continue;
      }
      out[n++] = static_cast<char>(c);
      if (c == '\n') cursor.line_feed();
      if (c == '\b') cursor.back();
      continue;
    }
    const std::size_t begin = n;
    int cells = 1;
    const bool control = drawn_as_glyph(c);
    if (control && utf8_terminal_) {
      n += put_utf8(c == 0x7F ? delete_glyph : control_glyphs[c], out + n);
    } else if (control) {
      out[n++] = '?';
    } else if (c < 0x80) {
      out[n++] = static_cast<char>(c);
    } else if (!utf8_terminal_) {
      out[n++] = is_c1(c) ? '?' : static_cast<char>(c);
    } else if (charset_ == charset::code_page) {
      n += put_code_page(code_page_, bytes + i, 1, out + n);
    } else {
      const utf8_character u = read_utf8(bytes + i, size - i);
      // A character the cut broke off is left out, as a colour code is;
      // its bytes still filled the DOS screen's columns.
      if (u.kind == utf8_character::form::cut_short) {
        for (std::size_t k = 0; k < u.size; ++k)
          put_cell_at(n, 1);
        break;
      }
      if (u.kind == utf8_character::form::whole && !is_c1(u.code)) {
        for (std::size_t k = 0; k < u.size; ++k)
          out[n++] = static_cast<char>(bytes[i + k]);
        cells = terminal_cells(u.code);
      } else {
        // Byte by byte, a cell each.
        for (std::size_t k = 0; k < u.size; ++k) {
          const std::size_t at = n;
          n += put_code_page(code_page_, bytes + i + k, 1, out + n);
          put_cell_at(at, 1);
        }
        i += u.size - 1;
        continue;
      }
      i += u.size - 1;
    }
    put_cell_at(begin, cells);
  }
  return n;
}
