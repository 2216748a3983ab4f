// The DOS screen's cursor, the rows a terminal takes, and the prompt's eraser.
#include "dos_cursor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "colour_code.h"

namespace {

// Four bytes of text read as one number, wherever they stand: the run of
// characters below is looked through four at a time.
using loose_word [[gnu::may_alias, gnu::aligned(1)]] = std::uint32_t;

// Whether any of the four bytes of `four` is below a space: only such a
// byte borrows on taking 20h from each and had its top bit clear.
bool below_space(std::uint32_t four) {
  return ((four - 0x20202020U) & ~four & 0x80808080U) != 0;
}

struct code_range {
  char32_t first;
  char32_t last;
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

// Writes `n` (0 to 999) in decimal; returns how many digits.
std::size_t put_number(int n, char* out) {
  std::size_t size = 0;
  if (n >= 100) out[size++] = static_cast<char>('0' + n / 100);
  if (n >= 10) out[size++] = static_cast<char>('0' + n / 10 % 10);
  out[size++] = static_cast<char>('0' + n % 10);
  return size;
}

std::size_t put_text(const char* text, char* out) {
  std::size_t size = 0;
  for (; text[size] != '\0'; ++size)
    out[size] = text[size];
  return size;
}

}  // namespace

int terminal_cells(char32_t c) {
  if (c < wide_ranges[0].first) return 1;
  const bool wide = std::any_of(std::begin(wide_ranges), std::end(wide_ranges),
                                [c](const code_range& r) { return c >= r.first && c <= r.last; });
  return wide ? 2 : 1;
}

bool dos_cursor::put(int cells) {
  column_ += cells;
  if (column_ > reach_) reach_ = column_;
  if (column_ < row_columns_) return false;
  wrap();
  return true;
}

void dos_cursor::line_feed() {
  rows_ += rows_within(reach_) + 1;
  column_ = 0;
  reach_ = 0;
}

void dos_cursor::count_rows(int width) {
  width_ = width > 0 ? width : columns;
  rows_ = 0;
  // The row the cursor stands on is the count's first.
  reach_ = column_;
  rows_ -= rows_within(reach_);
}

int dos_cursor::rows() const {
  return rows_ + rows_within(reach_);
}

bool dos_cursor::terminal_tab_alike() const {
  const int stop = column_ + tab_cells();
  // A cursor at a terminal row's very end waits to wrap: a TAB there moves
  // it nowhere.
  if (width_ % tab_size != 0 || stop >= row_columns_ || (column_ != 0 && column_ % width_ == 0)) {
    return false;
  }
  return column_ / width_ == stop / width_;
}

std::size_t keep_dos_rows(dos_cursor& cursor, const char* text, std::size_t size,
                          const char* row_end, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = bytes[i];
    if (c >= ' ') {
      // Characters that each take a column, as far as the row's end: most
      // of a manual's text, which goes at once, the cursor moved over it
      // in one step.
      const std::size_t room = static_cast<std::size_t>(cursor.room());
      const std::size_t limit = size - i < room ? size - i : room;
      std::size_t run = 1;
      for (; run + 4 <= limit; run += 4) {
        const loose_word four = *reinterpret_cast<const loose_word*>(bytes + i + run);
        if (below_space(four)) break;
      }
      while (run < limit && bytes[i + run] >= ' ')
        ++run;
      std::memcpy(out + n, bytes + i, run);
      n += run;
      i += run - 1;
      if (cursor.put(static_cast<int>(run))) n += put_text(row_end, out + n);
      continue;
    }
    out[n++] = static_cast<char>(c);
    bool filled = false;
    if (c == esc) {
      const std::size_t colour = colour_code_size(bytes + i, size - i);
      if (colour != 0) {
        for (std::size_t k = 1; k < colour; ++k)
          out[n++] = static_cast<char>(bytes[i + k]);
        i += colour - 1;
        continue;
      }
    }
    switch (c) {
      case '\a':
        break;
      case '\b':
        cursor.back();
        break;
      case '\t':
        filled = cursor.put(cursor.tab_cells());
        break;
      case '\n':
        cursor.line_feed();
        break;
      case '\r':
        cursor.carriage_return();
        break;
      default:
        filled = cursor.put(1);
        break;
    }
    if (filled) n += put_text(row_end, out + n);
  }
  return n;
}

prompt_rows terminal_prompt_rows(int column, int cells, int width) {
  if (width <= 0) width = dos_cursor::columns;
  prompt_rows where{0, column % width};
  const int first = column + cells <= dos_cursor::columns ? cells : dos_cursor::columns - column;
  const int rest = cells - first;
  // The terminal's rows from the prompt's first cell to its last on this
  // row of the DOS screen.
  where.up = (column + first - 1) / width - column / width;
  where.wraps = column + first == dos_cursor::columns;
  if (where.wraps) where.up += 1 + (rest == 0 ? 0 : (rest - 1) / width);
  return where;
}

prompt_rows pc_prompt_rows(int column, int cells) {
  prompt_rows where{(column + cells) / dos_cursor::columns, column};
  where.wraps = where.up != 0;
  return where;
}

std::size_t ecma48_eraser(const prompt_rows& where, char* out) {
  std::size_t n = put_text("\r", out);
  for (int row = 0; row < where.up; ++row)
    n += put_text("\x1b[K\x1b[A", out + n);
  if (where.start_column > 0) {
    n += put_text("\x1b[", out + n);
    n += put_number(where.start_column, out + n);
    out[n++] = 'C';
  }
  n += put_text("\x1b[K", out + n);
  out[n] = '\0';
  return n;
}
