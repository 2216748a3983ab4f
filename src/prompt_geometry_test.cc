// Tests of the prompt's place on each screen and of its erasers.
#include "prompt_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct prompt_case {
  int column;  // DOS's
  int start;   // the terminal's cells since its last row move
  int width;
  std::vector<int> ends;  // where its pieces end
  int up;
  int start_column;
  bool wraps;
  std::string eraser;
};

TEST(prompt_geometry, prompt_is_erased_however_many_rows_it_took) {
  const std::vector<prompt_case> cases = {
      {0, 0, 80, {39}, 0, 0, false, "\r\x1b[K"},
      {1, 1, 80, {39}, 0, 1, false, "\r\x1b[1C\x1b[K"},
      {5, 5, 80, {39}, 0, 5, false, "\r\x1b[5C\x1b[K"},
      {41, 41, 80, {39, 39}, 1, 41, true, "\r\x1b[K\x1b[A\x1b[41C\x1b[K"},  // ends at the edge
      {50, 50, 80, {30, 39}, 1, 50, true, "\r\x1b[K\x1b[A\x1b[50C\x1b[K"},
      {40, 40, 80, {39}, 0, 40, false, "\r\x1b[40C\x1b[K"},
      // On a terminal narrower than the prompt, a row move where its row
      // ends.
      {0, 0, 30, {30, 39}, 1, 0, false, "\r\x1b[K\x1b[A\x1b[K"},
      {0, 0, 13, {13, 26, 39}, 2, 0, false, "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[K"},
      {70, 70, 60, {10, 39}, 1, 10, true, "\r\x1b[K\x1b[A\x1b[10C\x1b[K"},
      {45, 45, 40, {35, 39}, 1, 5, true, "\r\x1b[K\x1b[A\x1b[5C\x1b[K"},
      {35, 35, 40, {5, 39}, 1, 35, false, "\r\x1b[K\x1b[A\x1b[35C\x1b[K"},
      {75, 75, 20, {5, 25, 39}, 2, 15, true, "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[15C\x1b[K"},
      // A row of 40 cells waits to wrap at the terminal's edge: the prompt
      // begins the next row.
      {40, 40, 40, {39}, 0, 0, false, "\r\x1b[K"},
      {0, 0, 0, {39}, 0, 0, false, "\r\x1b[K"},  // no width told: the DOS screen's
      // After DOS's wrap the terminal's rows begin again at its column 0.
      {79, 79, 30, {1, 31, 39}, 2, 19, true, "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[19C\x1b[K"},
      // UTF-8 text before it: the terminal's cursor lags DOS's.
      {60, 30, 80, {20, 39}, 1, 30, true, "\r\x1b[K\x1b[A\x1b[30C\x1b[K"},
  };
  for (const prompt_case& c : cases) {
    const prompt_layout layout = lay_out_terminal_prompt(c.column, c.start, 39, c.width);
    EXPECT_EQ(std::vector<int>(layout.ends, layout.ends + layout.pieces), c.ends)
        << c.column << " of " << c.width;
    const prompt_rows where = terminal_prompt_rows(layout, c.width);
    EXPECT_EQ(where.up, c.up) << c.column << " of " << c.width;
    EXPECT_EQ(where.start_column, c.start_column) << c.column << " of " << c.width;
    EXPECT_EQ(where.wraps, c.wraps) << c.column << " of " << c.width;
    char eraser[eraser_max];
    EXPECT_EQ(std::string(eraser, ecma48_eraser(where, eraser)), c.eraser)
        << c.column << " of " << c.width;
  }
}

// A terminal that rewraps its rows on a resize: the pieces keep their row
// moves, and each takes the rows of the width as the key comes.
TEST(prompt_geometry, prompt_is_erased_at_the_width_of_the_key) {
  struct resize_case {
    int column;
    int shown_at;
    int erased_at;
    int up;
    int start_column;
  };
  const std::vector<resize_case> cases = {
      {0, 30, 80, 1, 0},    // widened: the row move keeps its two rows
      {0, 80, 30, 1, 0},    // narrowed: one row becomes two
      {0, 30, 20, 2, 0},    // 30 and 9 cells: two rows and one
      {0, 45, 38, 1, 0},    // just across the prompt's width
      {0, 38, 45, 1, 0},    // and back
      {20, 80, 30, 1, 20},  // begun mid-row: it ends on the next row of 30
      {50, 80, 40, 1, 10},  // DOS's wrap: its first piece still fits a row of 40
  };
  for (const resize_case& c : cases) {
    const prompt_layout layout = lay_out_terminal_prompt(c.column, c.column, 39, c.shown_at);
    const prompt_rows where = terminal_prompt_rows(layout, c.erased_at);
    EXPECT_EQ(where.up, c.up) << c.column << ", " << c.shown_at << " to " << c.erased_at;
    EXPECT_EQ(where.start_column, c.start_column)
        << c.column << ", " << c.shown_at << " to " << c.erased_at;
  }
}

TEST(prompt_geometry, pc_screen_wraps_at_once) {
  // A prompt that ends at the edge has the cursor on the next row.
  EXPECT_EQ(pc_prompt_rows(40, 39).up, 0);
  EXPECT_EQ(pc_prompt_rows(41, 39).up, 1);
  EXPECT_EQ(pc_prompt_rows(79, 39).up, 1);
}

TEST(prompt_geometry, a_file_gets_backspaces_spaces_and_backspaces) {
  char eraser[eraser_max];
  EXPECT_EQ(std::string(eraser, backspace_eraser(39, eraser)),
            std::string(39, '\b') + std::string(39, ' ') + std::string(39, '\b'));
}

}  // namespace
