// The DOS screen's cursor, and the rows it keeps in a file.
#include "dos_cursor.h"

#include <cstdint>
#include <cstring>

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

std::size_t put_text(const char* text, char* out) {
  std::size_t size = 0;
  for (; text[size] != '\0'; ++size)
    out[size] = text[size];
  return size;
}

}  // namespace

bool dos_cursor::put(int cells) {
  column_ += cells;
  if (column_ < row_columns_) return false;
  const int over = column_ - row_columns_;
  wrap();
  column_ = over;
  return true;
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
      // A code the text's end broke off takes no column either: no
      // screen shows it.
      const std::size_t taken = colour != 0                                  ? colour
                                : colour_code_cut_short(bytes + i, size - i) ? size - i
                                                                             : 0;
      if (taken != 0) {
        for (std::size_t k = 1; k < taken; ++k)
          out[n++] = static_cast<char>(bytes[i + k]);
        i += taken - 1;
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
