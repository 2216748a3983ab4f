// Tests of the DOS screen's cursor: columns, the wrap and the rows a file
// keeps.
#include "dos_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cursor's column after `text` as the DOS screen writes it, and what a
// file is given for it.
struct dos_rows_case {
  std::string before;  // written first, with no row end of its own
  std::string text;
  std::string kept;  // what keep_dos_rows gives for `text`
  int column;
};

TEST(dos_cursor, keeps_the_rows_the_dos_screen_showed) {
  const std::string x78(78, 'x');
  const std::vector<dos_rows_case> cases = {
      {"", "abc", "abc", 3},
      {"", std::string(80, 'c'), std::string(80, 'c') + "|", 0},
      // Begun at column 2, 80 bytes wrap after the 78th.
      {"ab", std::string(80, 'x'), x78 + "|xx", 2},
      // A line end right after the wrap leaves a blank row.
      {"ab", std::string(78, 'y') + "\n", std::string(78, 'y') + "|\n", 0},
      // BEL takes no column, so the line end is not at the row's edge.
      {"", std::string(79, 'x') + "\a", std::string(79, 'x') + "\a", 79},
      // A colour code takes none either.
      {"", std::string(79, 'x') + "\x1b[31m", std::string(79, 'x') + "\x1b[31m", 79},
      // Nor one the cut broke off, nor a lone Esc at the text's end: no
      // screen shows them, so the next text still fits the row.
      {std::string(77, 'x') + "\x1b[1", "next\n", "nex|t\n", 0},
      {std::string(76, 'x'), "\x1b", "\x1b", 76},
      {std::string(76, 'x') + "\x1b[1;3", "abcde", "abcd|e", 1},
      // An Esc that begins no code takes a column, as its glyph does.
      {std::string(78, 'x'), "\x1b[2J", "\x1b[|2J", 2},
      // BS one back, never past column 0.
      {"", "ab\b", "ab\b", 1},
      {"", "\b\bz", "\b\bz", 1},
      // BS at column 1 goes to column 0: the row is then 80 bytes long.
      {"a\b", std::string(81, 'x'), std::string(80, 'x') + "|x", 1},
      // TAB to the next multiple of 8; nine of them and 8 bytes fill the row.
      {"", std::string(75, 'x') + "\tab", std::string(75, 'x') + "\t|ab", 2},
      {"", std::string(9, '\t') + "abcdefgh\n", std::string(9, '\t') + "abcdefgh|\n", 0},
      {"abc", "\rd", "\rd", 1},
      // A text of several rows is given an end after each, and bytes of
      // the upper half take a column each as letters do.
      {"", std::string(170, 'x'),
       std::string(80, 'x') + "|" + std::string(80, 'x') + "|" + std::string(10, 'x'), 10},
      // A BS anywhere among four bytes, after letters of either half.
      {"", "abcd\befgh\bi", "abcd\befgh\bi", 7},
      {"", "abcdefg\b\xe9\xe9\xe9\b", "abcdefg\b\xe9\xe9\xe9\b", 8},
      {"x", std::string(79, '\xb0') + "\x01\x7f", std::string(79, '\xb0') + "|\x01\x7f", 2},
  };
  for (const dos_rows_case& c : cases) {
    dos_cursor cursor;
    std::string ignored(2 * c.before.size() + 8, '\0');
    keep_dos_rows(cursor, c.before.data(), c.before.size(), "|", &ignored[0]);
    std::string kept(2 * c.text.size() + 8, '\0');
    kept.resize(keep_dos_rows(cursor, c.text.data(), c.text.size(), "|", &kept[0]));
    EXPECT_EQ(kept, c.kept) << c.before << "|" << c.text;
    EXPECT_EQ(cursor.column(), c.column) << c.before << "|" << c.text;
  }
}

TEST(dos_cursor, counts_the_rows_it_goes_down_and_carries_a_character_over_the_row_end) {
  dos_cursor cursor;
  EXPECT_FALSE(cursor.put(78));
  EXPECT_TRUE(cursor.put(3));  // a character of three bytes from column 78
  EXPECT_EQ(cursor.column(), 1);
  cursor.line_feed();
  EXPECT_TRUE(cursor.put(80));
  EXPECT_EQ(cursor.column(), 0);
  EXPECT_EQ(cursor.rows(), 3);
}

}  // namespace
