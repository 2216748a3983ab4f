// The prompt's place on a terminal and on the PC's screen, and its erasers.
#include "prompt_geometry.h"

#include <initializer_list>

namespace {

// The DOS screen's row.
constexpr int dos_columns = 80;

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

// The rows below the first that `cells` cells begun `start` cells into a
// terminal's line take, `width` to a row.
int rows_within(int start, int cells, int width) {
  return cells == 0 ? 0 : (start + cells - 1) / width - start / width;
}

}  // namespace

prompt_layout lay_out_terminal_prompt(int column, int start, int cells, int width) {
  if (width <= 0) width = dos_columns;
  prompt_layout layout{start, 0, {}, column + cells >= dos_columns};
  const int dos_first = layout.wraps ? dos_columns - column : cells;
  // A piece ends where the k-th character fills the terminal's row, before
  // DOS's wrap and after it, and at DOS's wrap itself.
  const auto end_at = [&layout](int k) {
    layout.ends[layout.pieces++] = static_cast<unsigned char>(k);
  };
  for (int k = width - start % width; k < dos_first; k += width)
    end_at(k);
  if (layout.wraps) {
    end_at(dos_first);
    for (int k = dos_first + width; k < cells; k += width)
      end_at(k);
  }
  end_at(cells);
  return layout;
}

prompt_rows terminal_prompt_rows(const prompt_layout& layout, int width) {
  if (width <= 0) width = dos_columns;
  prompt_rows where{rows_within(layout.start, layout.ends[0], width), layout.start % width,
                    layout.wraps};
  for (int i = 1; i < layout.pieces; ++i)
    where.up += 1 + rows_within(0, layout.ends[i] - layout.ends[i - 1], width);
  return where;
}

prompt_rows pc_prompt_rows(int column, int cells) {
  prompt_rows where{(column + cells) / dos_columns, column};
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

std::size_t backspace_eraser(int cells, char* out) {
  std::size_t n = 0;
  for (const char c : {'\b', ' ', '\b'}) {
    for (int k = 0; k < cells; ++k)
      out[n++] = c;
  }
  out[n] = '\0';
  return n;
}
