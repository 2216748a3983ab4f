// The DOS screen's cursor: where every text a run writes leaves it, so that
// each screen shows the rows the DOS screen showed.
#ifndef ZELMAN_DOS_CURSOR_H_
#define ZELMAN_DOS_CURSOR_H_

#include <cstddef>

// The cells a terminal gives a character: two for a wide one (East Asian
// wide and fullwidth forms, most emoji), else one.
int terminal_cells(char32_t c);

// The cursor on a row of 80 columns. A character fills a column (a wide one
// two); BEL and colour codes none; BS moves one back, never past column 0;
// TAB moves to the next multiple of 8. After the 80th column the cursor is
// at once on the next row, so that a line end right after it leaves a
// blank row. It also counts the rows a terminal of another width moves down
// meanwhile, wrapping late, as terminals do, at its own last column.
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

  // Whether a character of `cells` cells fits before the row's end; one
  // that does not goes at the start of the next row (wrap, then put it).
  bool fits(int cells) const { return column_ + cells <= row_columns_; }
  // The columns left on the row, the cursor's own included.
  int room() const { return row_columns_ - column_; }
  // Puts a character of `cells` cells; true when it filled the row and the
  // cursor went on to the next.
  bool put(int cells);
  // The columns a TAB at the cursor fills: to the next multiple of 8.
  int tab_cells() const { return tab_size - column_ % tab_size; }
  void back() {
    if (column_ > 0) --column_;
  }
  void carriage_return() { column_ = 0; }
  // A line feed, the carriage return DOS writes with it included; and the
  // wrap after the last column, which is one too.
  void line_feed();
  void wrap() { line_feed(); }

  // The terminal whose rows are counted: `width` columns (80 when it does
  // not tell); the count starts again at 0.
  void count_rows(int width);
  int terminal_width() const { return width_; }
  // The rows the terminal has moved down since count_rows, to the row of
  // the last character put.
  int rows() const;
  // Whether a TAB at the cursor, left to the terminal, stops where the DOS
  // screen's does: on the same row of the terminal, and before its end.
  bool terminal_tab_alike() const;

 private:
  // The rows below the first that a terminal row's `cells` cells take.
  int rows_within(int cells) const { return cells == 0 ? 0 : (cells - 1) / width_; }

  int row_columns_ = columns;
  int column_ = 0;
  int reach_ = 0;  // the furthest column reached on this row
  int width_ = columns;
  int rows_ = 0;  // rows down at the row ends since count_rows
};

// Moves `cursor` over the `size` bytes of `text` as the DOS screen wrote
// them (a colour code takes no column, CR goes back to column 0) and copies
// them to `out`, with `row_end` after each byte that filled the row: the
// rows the DOS screen showed, for a file. `out` has room for `size` bytes
// and a row end for each 80 of them; returns how many it wrote.
std::size_t keep_dos_rows(dos_cursor& cursor, const char* text, std::size_t size,
                          const char* row_end, char* out);

// Where a prompt of `cells` cells (39 or fewer) begun at `column` leaves
// the cursor, for its eraser.
struct prompt_rows {
  int up;              // the rows its end is below its start
  int start_column;    // the column of the terminal it began in
  bool wraps = false;  // it reaches the 80th column: DOS went on to the next row
};
// On a terminal of `width` columns that wraps late, given a row move where
// the DOS screen wrapped.
prompt_rows terminal_prompt_rows(int column, int cells, int width);
// On the PC's screen, which wraps at once after the 80th column.
prompt_rows pc_prompt_rows(int column, int cells);

// The longest eraser ecma48_eraser writes, its zero included: a prompt of
// 39 cells on a terminal of one column takes 40 rows.
constexpr std::size_t eraser_max = 256;
// Writes the ECMA-48 moves that erase a prompt standing as `where` tells
// (CR, erase in line, cursor up, cursor forward) and leave the cursor where
// it began, zero-terminated; returns its size without the zero.
std::size_t ecma48_eraser(const prompt_rows& where, char* out);

#endif  // ZELMAN_DOS_CURSOR_H_
