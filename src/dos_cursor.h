// The DOS screen's cursor: where every text a run writes leaves it, so that
// each screen shows the rows the DOS screen showed.
#ifndef ZELMAN_DOS_CURSOR_H_
#define ZELMAN_DOS_CURSOR_H_

#include <cstddef>

// The cursor on a row of 80 columns, counting bytes as the DOS screen did:
// each byte that is shown fills a column; BEL and colour codes none; BS
// moves one back, never past column 0; TAB moves to the next multiple of 8.
// After the 80th column the cursor is at once on the next row, so that a
// line end right after it leaves a blank row. It decides every row end, on
// every screen; what a terminal's cells make of the text is the drawing's.
class dos_cursor {
 public:
  static constexpr int columns = 80;
  static constexpr int tab_size = 8;
  // A row that never ends, for text that is no DOS screen's (zelman-check's
  // lines drawn for a terminal), which the terminal wraps as it will.
  static constexpr int endless = 1 << 30;

  dos_cursor() = default;
  explicit dos_cursor(int row_columns) : row_columns_(row_columns) {}

  int column() const { return column_; }

  // The columns left on the row, the cursor's own included.
  int room() const { return row_columns_ - column_; }
  // Puts `cells` bytes that each fill a column; true when they filled the
  // row, the cursor then on the next, past those of them the row had no
  // room for.
  bool put(int cells);
  // The columns a TAB at the cursor fills: to the next multiple of 8.
  int tab_cells() const { return tab_size - column_ % tab_size; }
  void back() {
    if (column_ > 0) --column_;
  }
  void carriage_return() { column_ = 0; }
  // A line feed, the carriage return DOS writes with it included; and the
  // wrap after the last column, which is one too.
  void line_feed() {
    ++rows_;
    column_ = 0;
  }
  void wrap() { line_feed(); }

  // The rows the cursor has gone down, by line feeds and wraps, since it
  // was made or last asked to start again.
  int rows() const { return rows_; }
  void count_rows_again() { rows_ = 0; }

 private:
  int row_columns_ = columns;
  int column_ = 0;
  int rows_ = 0;
};

// Moves `cursor` over the `size` bytes of `text` as the DOS screen wrote
// them (a colour code takes no column, nor does one the text's end broke
// off, which no screen shows; CR goes back to column 0) and copies
// them to `out`, with `row_end` after each byte that filled the row: the
// rows the DOS screen showed, for a file. `out` has room for `size` bytes
// and a row end for each 80 of them; returns how many it wrote.
std::size_t keep_dos_rows(dos_cursor& cursor, const char* text, std::size_t size,
                          const char* row_end, char* out);

#endif  // ZELMAN_DOS_CURSOR_H_
