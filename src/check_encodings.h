// zelman-check's judge of encodings: UTF-8 text beside other bytes above 7Fh, C1 characters.
#ifndef ZELMAN_CHECK_ENCODINGS_H_
#define ZELMAN_CHECK_ENCODINGS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "check_lines.h"

namespace check_detail {

// The lines of one encoding: how many, and the first few, to name them.
struct lines_of_encoding {
  static constexpr std::size_t named = 4;
  std::size_t count = 0;
  text_place first[named] = {};
  std::size_t last_line = 0;  // a long line's pieces count once

  void add(const chunk& c) {
    if (c.line == last_line) return;
    last_line = c.line;
    if (count < named) first[count] = {c.line, c.column};
    ++count;
  }
  // "line 4", "lines 4, 9 and 12", "lines 4, 9, 12, 13 and 8 more"
  std::string told() const {
    if (count == 1) return "line " + std::to_string(first[0].line);
    std::string text = "lines ";
    const std::size_t more = count > named ? count - named : 0;
    const std::size_t shown = count - more;
    for (std::size_t k = 0; k < shown; ++k) {
      if (k != 0) text += k + 1 == shown && more == 0 ? " and " : ", ";
      text += std::to_string(first[k].line);
    }
    return text + (more != 0 ? " and " + std::to_string(more) + " more" : "");
  }
};

// Judges the encoding of each chunk, as zelman's drawing decides it.
class encoding_judge : public judge {
 public:
  using judge::judge;

  void line_begins() { c1_reported_ = false; }

  // A C1 control character in UTF-8 text never reaches the terminal as
  // itself.
  void check_c1(std::size_t i, const std::string& shown);

  // On a UTF-8 terminal the first line shown that holds a byte above 7Fh
  // decides the encoding of the whole run: told at the first line of the
  // second encoding, with the lines of the first before it.
  void check_encoding(std::size_t i);

 private:
  bool c1_reported_ = false;
  lines_of_encoding utf8_lines_;
  lines_of_encoding other_lines_;
};

}  // namespace check_detail

#endif  // ZELMAN_CHECK_ENCODINGS_H_
