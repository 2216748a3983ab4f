// zelman-check's judge of the rows a line fills on the screen, and its zero and control bytes.
#ifndef ZELMAN_CHECK_ROWS_H_
#define ZELMAN_CHECK_ROWS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "check_lines.h"

namespace check_detail {

// Where zelman's drawing leaves the cursor after a row's text, begun at the
// row's start on a UTF-8 terminal: the rows it filled, and the column it
// stands at on the last. A byte takes a column on the DOS screen, a colour
// code or a bell none, a backspace one back, a TAB to the next multiple of
// 8, a UTF-8 character of UTF-8 text the cells a terminal gives it.
struct row_fill {
  std::size_t rows_filled;
  int column;
};

row_fill fill_of(const std::string& text);

// Judges what each chunk shows on the screen's rows.
class row_judge : public judge {
 public:
  using judge::judge;

  // A new physical line begins.
  void line_begins() { glyph_reported_ = false; }

  // A zero byte and control bytes, each once a line.
  void check_bytes(std::size_t i);

  // The rows zelman fills with a line, and where the next line shown
  // begins: TABs that take it past the row's end, or to its very end so
  // that its line end leaves an empty row; and a line of 80 bytes or more,
  // which zelman ends with the DOS screen's wrap, that fills fewer than 80
  // columns of its last row.
  void check_rows(std::size_t i);

  // A line longer than the screen, told once its last piece is read.
  void check_line_length(std::size_t i);

 private:
  void check_zero_byte(std::size_t i);

  // " (colour codes take no column, ...)": what in a row's bytes takes
  // other columns than a byte each.
  static std::string filled_fewer_because(const std::string& row);

  // " (characters 69 to 77 of its UTF-8 text)" for a line of UTF-8 text cut
  // at byte `cut` (from 0).
  static std::string cut_in_characters(const std::string& line, std::size_t cut);

  // ", so bytes ... never show" for the pieces of a line.
  // The repair of a line whose TABs take it to the row's end exactly: the
  // TABs made spaces.
  static std::vector<text_edit> tabs_as_spaces(const chunk& c, const std::string& row);
  // The repair of a long line: broken before its 80th column, where it can
  // be.
  static std::vector<text_edit> broken_line(const chunk& c);
  std::string hidden_in_pieces() const;

  bool glyph_reported_ = false;
  // The line read now, for its length.
  std::size_t line_size_ = 0;
  std::size_t pieces_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> hidden_;  // bytes past the cut, by piece
};

}  // namespace check_detail

#endif  // ZELMAN_CHECK_ROWS_H_
