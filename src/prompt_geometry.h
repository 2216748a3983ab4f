// Where the prompt stands on each screen, and the bytes that erase it: the
// ECMA-48 moves of a terminal, and the backspaces of a file.
#ifndef ZELMAN_PROMPT_GEOMETRY_H_
#define ZELMAN_PROMPT_GEOMETRY_H_

#include <cstddef>

// Where a prompt begun at a screen's cursor leaves it, for its eraser.
struct prompt_rows {
  int up;              // the rows its end is below its start
  int start_column;    // the column of the screen it began in
  bool wraps = false;  // it reaches the 80th column: DOS went on to the next row
};

// The most pieces a prompt of 39 cells is written in: one a row on a
// terminal of one column, and the empty one after DOS's wrap.
constexpr std::size_t prompt_pieces_max = 41;

// A prompt on a terminal, written in pieces with a row move between them:
// wherever DOS wrapped, and wherever the terminal's row ends within it, so
// that a terminal that rewraps its rows on a resize never joins them.
struct prompt_layout {
  int start;  // the terminal's cells before it since the last row move
  int pieces;
  // Where each piece ends, in the prompt's cells (39 at most).
  unsigned char ends[prompt_pieces_max];
  bool wraps;  // DOS wrapped within it, or right after it
};

// The layout of a prompt of `cells` cells (39 or fewer) begun at DOS's
// `column`, the terminal's cursor `start` cells past its last row move, on a
// terminal of `width` columns (80 when it does not tell).
prompt_layout lay_out_terminal_prompt(int column, int start, int cells, int width);

// Where the prompt laid out as `layout` stands on a terminal that is now
// `width` columns wide, its rows rewrapped to that width if it changed.
prompt_rows terminal_prompt_rows(const prompt_layout& layout, int width);

// On the PC's screen, which wraps at once after the 80th column.
prompt_rows pc_prompt_rows(int column, int cells);

// The longest eraser written here, its zero included: a prompt of 39 cells
// on a terminal of one column takes 40 rows.
constexpr std::size_t eraser_max = 256;

// Writes the ECMA-48 moves that erase a prompt standing as `where` tells
// (CR, erase in line, cursor up, cursor forward) and leave the cursor where
// it began, zero-terminated; returns its size without the zero.
std::size_t ecma48_eraser(const prompt_rows& where, char* out);

// Writes the eraser of a prompt of `cells` cells on a screen that takes no
// moves, a file's: `cells` backspaces, as many spaces, and as many
// backspaces again, zero-terminated; returns its size without the zero.
std::size_t backspace_eraser(int cells, char* out);

#endif  // ZELMAN_PROMPT_GEOMETRY_H_
