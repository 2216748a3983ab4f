// The PC's glyphs, code page 437, colour codes and UTF-8 for the terminal,
// and the terminal's cells beside DOS's bytes.
#include "dos_screen.h"

#include <algorithm>
#include <iterator>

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

struct code_range {
  char32_t first;
  char32_t last;
};

// The characters a terminal gives no cell: combining marks, which stand on
// the character before them, the medial and final Hangul jamo, and the
// marks of no width (joiners, direction marks, variation selectors, tags).
constexpr code_range zero_width_ranges[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F},   {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x0900, 0x0902},   {0x093A, 0x093A},   {0x093C, 0x093C},   {0x0941, 0x0948},
    {0x094D, 0x094D}, {0x0951, 0x0957},   {0x0962, 0x0963},   {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1160, 0x11FF},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200B, 0x200F},
    {0x202A, 0x202E}, {0x2060, 0x2064},   {0x20D0, 0x20FF},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

// The wide characters: the East Asian scripts and fullwidth forms, and the
// blocks of pictographs terminals of today draw wide.
constexpr code_range wide_ranges[] = {
    {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

template <std::size_t size>
bool in_ranges(char32_t c, const code_range (&ranges)[size]) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const code_range& r) { return c >= r.first && c <= r.last; });
}

constexpr char row_move_text[] = "\r\n";

// Writes the row move, CR LF, if `move` is `at`; returns how many bytes.
std::size_t put_row_move(terminal_cursor::row_move move, terminal_cursor::row_move at, char* out) {
  if (move != at) return 0;
  out[0] = row_move_text[0];
  out[1] = row_move_text[1];
  return 2;
}

// Writes the `size` bytes at `drawn`, which draw one character of `bytes`
// bytes that the terminal gives `cells` cells, and its row move where DOS
// wrapped; returns how many it wrote.
std::size_t put_character(const char* drawn, std::size_t size, int bytes, int cells,
                          terminal_cursor& cursor, char* out) {
  const terminal_cursor::row_move move = cursor.put(bytes, cells);
  std::size_t n = put_row_move(move, terminal_cursor::row_move::before, out);
  for (std::size_t k = 0; k < size; ++k)
    out[n++] = drawn[k];
  return n + put_row_move(move, terminal_cursor::row_move::after, out + n);
}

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

// Draws a byte above 7Fh as the character of `code_page`, a column and a
// cell.
std::size_t put_code_page(const char16_t* code_page, unsigned char c, terminal_cursor& cursor,
                          char* out) {
  char drawn[3] = {};
  const std::size_t size = put_utf8(code_page[c - 0x80], drawn);
  return put_character(drawn, size, 1, 1, cursor, out);
}

}  // namespace

int terminal_cells(char32_t c) {
  if (c < zero_width_ranges[0].first) return 1;
  if (in_ranges(c, zero_width_ranges)) return 0;
  return in_ranges(c, wide_ranges) ? 2 : 1;
}

terminal_cursor::row_move terminal_cursor::put(int bytes, int cells) {
  const int on_row = cells_ % width_;
  const bool fits = on_row == 0 || on_row + cells <= width_;
  if (!dos_.put(bytes)) {
    // The terminal leaves the cells its row has no room for blank.
    if (!fits) go_on(width_ - on_row);
    go_on(cells);
    return row_move::none;
  }
  if (!fits && dos_.column() != 0) {
    // DOS's next row holds the character's last bytes; the terminal's holds
    // it whole.
    end_row();
    go_on(cells);
    return row_move::before;
  }
  if (!fits) go_on(width_ - on_row);
  go_on(cells);
  end_row();
  return row_move::after;
}

bool terminal_cursor::tab_alike() const {
  const int stop = cells_ + tab_cells();
  // A cursor at a terminal row's very end waits to wrap: a TAB there moves
  // it nowhere.
  if (width_ % dos_cursor::tab_size != 0 || stop >= dos_cursor::columns ||
      (cells_ != 0 && cells_ % width_ == 0)) {
    return false;
  }
  return cells_ / width_ == stop / width_;
}

terminal_cursor::row_move terminal_cursor::put_tab() {
  go_on(tab_cells());
  if (!dos_.put(dos_.tab_cells())) return row_move::none;
  end_row();
  return row_move::after;
}

void terminal_cursor::back() {
  dos_.back();
  if (cells_ > 0) --cells_;
}

void terminal_cursor::carriage_return() {
  dos_.carriage_return();
  cells_ = 0;
}

void terminal_cursor::line_feed() {
  dos_.line_feed();
  end_row();
}

void terminal_cursor::end_row() {
  rows_ += rows_within(reach_) + 1;
  cells_ = 0;
  reach_ = 0;
}

void terminal_cursor::go_on(int cells) {
  cells_ += cells;
  reach_ = std::max(reach_, cells_);
}

void terminal_cursor::count_rows(int width) {
  width_ = width > 0 ? width : dos_cursor::columns;
  // The row the cursor stands on is the count's first.
  reach_ = cells_;
  rows_ = -rows_within(reach_);
}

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

void dos_screen::decide_charset(const char* text, std::size_t size) {
  if (!utf8_terminal_ || charset_ != charset::undecided) return;
  const text_charset taken = charset_of(text, size);
  if (taken != text_charset::ascii) {
    charset_ = taken == text_charset::utf8 ? charset::utf8 : charset::code_page;
  }
}

std::size_t dos_screen::draw(const char* text, std::size_t size, dos_cursor& cursor, char* out) {
  terminal_cursor both(cursor);
  const std::size_t n = draw(text, size, both, out);
  cursor = both.dos();
  return n;
}

std::size_t dos_screen::draw(const char* text, std::size_t size, terminal_cursor& cursor,
                             char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  decide_charset(text, size);
  std::size_t n = 0;
  for (std::size_t i = 0; i < size;) {
    const unsigned char c = bytes[i];
    if (c == esc) {
      const std::size_t colour = colour_code_size(bytes + i, size - i);
      if (colour != 0) {
        for (std::size_t k = 0; k < colour; ++k)
          out[n++] = static_cast<char>(bytes[i + k]);
        i += colour;
        colours_set_ = true;
        continue;
      }
      // A code the cut broke off is left out: its start alone would be
      // drawn on the next row.
      if (colour_code_cut_short(bytes + i, size - i)) break;
    }
    if (c == '\t') {
      i += draw_tab(cursor, out, n);
    } else if (c >= 0x80 && utf8_terminal_ && charset_ == charset::utf8) {
      i += draw_utf8(bytes + i, size - i, cursor, out, n);
    } else {
      i += draw_single(c, cursor, out, n);
    }
  }
  return n;
}

std::size_t dos_screen::draw_tab(terminal_cursor& cursor, char* out, std::size_t& n) {
  const int cells = cursor.tab_cells();
  if (cursor.tab_alike()) {
    out[n++] = '\t';
  } else {
    for (int k = 0; k < cells; ++k)
      out[n++] = ' ';
  }
  n += put_row_move(cursor.put_tab(), terminal_cursor::row_move::after, out + n);
  return 1;
}

std::size_t dos_screen::draw_single(unsigned char c, terminal_cursor& cursor, char* out,
                                    std::size_t& n) {
  if (goes_as_it_is(c)) {
    out[n++] = static_cast<char>(c);
    if (c == '\n') cursor.line_feed();
    if (c == '\b') cursor.back();
    return 1;
  }
  char drawn[3] = {};
  std::size_t size = 1;
  const bool control = drawn_as_glyph(c);
  if (control && utf8_terminal_) {
    size = put_utf8(c == 0x7F ? delete_glyph : control_glyphs[c], drawn);
  } else if (control || (!utf8_terminal_ && is_c1(c))) {
    drawn[0] = '?';
  } else if (c < 0x80 || !utf8_terminal_) {
    drawn[0] = static_cast<char>(c);
  } else {
    n += put_code_page(code_page_, c, cursor, out + n);
    return 1;
  }
  n += put_character(drawn, size, 1, 1, cursor, out + n);
  return 1;
}

std::size_t dos_screen::draw_utf8(const unsigned char* bytes, std::size_t size,
                                  terminal_cursor& cursor, char* out, std::size_t& n) {
  const utf8_character u = read_utf8(bytes, size);
  const int count = static_cast<int>(u.size);
  if (u.kind == utf8_character::form::cut_short) {
    // A character the cut broke off is left out, as a colour code is; its
    // bytes still filled the DOS screen's columns.
    n += put_character(nullptr, 0, count, 0, cursor, out + n);
    return size;
  }
  if (u.kind == utf8_character::form::whole && !is_c1(u.code)) {
    n += put_character(reinterpret_cast<const char*>(bytes), u.size, count, terminal_cells(u.code),
                       cursor, out + n);
    return u.size;
  }
  // Byte by byte, a cell each.
  for (std::size_t k = 0; k < u.size; ++k)
    n += put_code_page(code_page_, bytes[k], cursor, out + n);
  return u.size;
}
