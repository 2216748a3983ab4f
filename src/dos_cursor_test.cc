// Tests of the DOS screen's cursor: columns, the wrap, the terminal's rows
// and the prompt's eraser.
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
      // BS one back, never past column 0.
      {"", "ab\b", "ab\b", 1},
      {"", "\b\bz", "\b\bz", 1},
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

TEST(dos_cursor, wide_characters_take_two_cells) {
  const std::vector<std::pair<char32_t, int>> cases = {
      {U'a', 1},    {0x263A, 1},  // ☺, a control byte's glyph
      {0x00E9, 1},  {0x4E2D, 2},  // 中
      {0xAC00, 2},  {0xFF21, 2},  // Ａ, fullwidth
      {0x1F600, 2}, {0x1F680, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(terminal_cells(c.first), c.second) << static_cast<unsigned>(c.first);
}

// The rows a terminal of `width` columns moves down for texts of `cells`
// cells each, every one followed by a line feed, begun at column `start`.
int rows_for(int width, int start, const std::vector<int>& lines) {
  dos_cursor cursor;
  for (int i = 0; i < start; ++i)
    cursor.put(1);
  cursor.count_rows(width);
  for (const int cells : lines) {
    for (int i = 0; i < cells; ++i)
      cursor.put(1);
    cursor.line_feed();
  }
  return cursor.rows();
}

TEST(dos_cursor, counts_the_rows_a_terminal_of_any_width_takes) {
  EXPECT_EQ(rows_for(80, 0, {5, 79}), 2);
  // An 80-column row wraps on DOS: its line end then leaves a blank row.
  EXPECT_EQ(rows_for(80, 0, {80}), 2);
  EXPECT_EQ(rows_for(79, 0, {79, 10}), 2);
  EXPECT_EQ(rows_for(79, 0, {78, 79}), 2);
  EXPECT_EQ(rows_for(60, 0, {79}), 2);
  EXPECT_EQ(rows_for(40, 0, {79, 40, 41}), 2 + 1 + 2);
  EXPECT_EQ(rows_for(200, 0, {79}), 1);
  // Begun where the last text stopped: the row it stands on is the first.
  EXPECT_EQ(rows_for(40, 30, {20}), 2);
  EXPECT_EQ(rows_for(40, 50, {20}), 1);
}

TEST(dos_cursor, tab_is_left_to_the_terminal_where_it_stops_alike) {
  struct tab_case {
    int width;
    int column;
    bool alike;
  };
  const std::vector<tab_case> cases = {
      {80, 0, true},
      {80, 70, true},
      {80, 72, false},  // DOS wraps; the terminal stops at its last column
      {80, 75, false},
      {40, 30, true},
      {40, 36, false},  // past the terminal's edge
      {40, 40, false},  // waits to wrap at its edge
      {40, 44, true},
      {120, 8, true},
      {100, 75, false},
      {60, 8, false},  // the terminal's stops are not every 8 of the row's columns
  };
  for (const tab_case& c : cases) {
    dos_cursor cursor;
    cursor.count_rows(c.width);
    for (int i = 0; i < c.column; ++i)
      cursor.put(1);
    EXPECT_EQ(cursor.terminal_tab_alike(), c.alike) << c.width << " columns, at " << c.column;
  }
}

struct prompt_case {
  int column;
  int width;
  int up;
  int start_column;
  bool wraps;
  std::string eraser;
};

TEST(dos_cursor, prompt_is_erased_however_many_rows_it_took) {
  const std::vector<prompt_case> cases = {
      {0, 80, 0, 0, false, "\r\x1b[K"},
      {5, 80, 0, 5, false, "\r\x1b[5C\x1b[K"},
      {41, 80, 1, 41, true, "\r\x1b[K\x1b[A\x1b[41C\x1b[K"},  // ends at the edge
      {50, 80, 1, 50, true, "\r\x1b[K\x1b[A\x1b[50C\x1b[K"},
      {40, 80, 0, 40, false, "\r\x1b[40C\x1b[K"},
      {0, 30, 1, 0, false, "\r\x1b[K\x1b[A\x1b[K"},
      {0, 13, 2, 0, false, "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[K"},
      {70, 60, 1, 10, true, "\r\x1b[K\x1b[A\x1b[10C\x1b[K"},
      {45, 40, 1, 5, true, "\r\x1b[K\x1b[A\x1b[5C\x1b[K"},
      {35, 40, 1, 35, false, "\r\x1b[K\x1b[A\x1b[35C\x1b[K"},
      {75, 20, 2, 15, true, "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[15C\x1b[K"},
      {0, 0, 0, 0, false, "\r\x1b[K"},  // no width told: the DOS screen's
  };
  for (const prompt_case& c : cases) {
    const prompt_rows where = terminal_prompt_rows(c.column, 39, c.width);
    EXPECT_EQ(where.up, c.up) << c.column << " of " << c.width;
    EXPECT_EQ(where.start_column, c.start_column) << c.column << " of " << c.width;
    EXPECT_EQ(where.wraps, c.wraps) << c.column << " of " << c.width;
    char eraser[eraser_max];
    EXPECT_EQ(std::string(eraser, ecma48_eraser(where, eraser)), c.eraser)
        << c.column << " of " << c.width;
  }
  // The PC's screen wraps at once: a prompt that ends at the edge has the
  // cursor on the next row.
  EXPECT_EQ(pc_prompt_rows(40, 39).up, 0);
  EXPECT_EQ(pc_prompt_rows(41, 39).up, 1);
  EXPECT_EQ(pc_prompt_rows(79, 39).up, 1);
}

}  // namespace
