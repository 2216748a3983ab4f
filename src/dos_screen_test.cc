// Tests of drawing texts on a terminal as the DOS screen showed them.
#include "dos_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "cp437.h"

namespace {

// `texts` and `drawn` run in parallel: text i must come out as `drawn[i]`. A case has several
// texts when what an earlier one decided must show in a later one.
struct draw_case {
  const char* name;
  // When true, glyphs are expected as UTF-8. When false, each byte is one character: A0h to FFh
  // stay as they are, while 80h to 9Fh, Esc and the control bytes drawn as glyphs become '?'.
  bool utf8_terminal;
  std::vector<std::string> texts;  // drawn in turn, on one screen
  std::vector<std::string> drawn;
};

// Draws the case's texts in turn on one screen of `code_page`.
void expect_drawn(const draw_case& c, const char16_t* code_page) {
  // Made once per case, outside the loop, because the choice between UTF-8 and the code page lasts
  // from text to text: after "\xe9\n" has settled on the code page, "\xc3\xa9" is drawn as two
  // glyphs.
  dos_screen screen(c.utf8_terminal, code_page);
  // A failure returns from this function only, so the loop can't index past the end of `drawn` and
  // the caller's other cases still run.
  ASSERT_EQ(c.texts.size(), c.drawn.size()) << c.name;
  for (std::size_t i = 0; i < c.texts.size(); ++i) {
    // `draw` is given no buffer size, so the room must cover the worst growth beforehand: the four
    // bytes of "\xda\xc4\xc4\xbf" become twelve in UTF-8.
    std::string out(dos_screen::room(c.texts[i].size()), '\0');
    dos_cursor cursor;
    // `draw` runs before `resize`, so it has the whole buffer to write in, and its result then
    // cuts the string to the bytes written, none for a text left out whole.
    out.resize(screen.draw(c.texts[i].data(), c.texts[i].size(), cursor, &out[0]));
    EXPECT_EQ(out, c.drawn[i]) << c.name << ", text " << i;
  }
}

TEST(dos_screen, draws_as_the_dos_screen_did) {
  const std::vector<draw_case> cases = {
      {"plain text", true, {"Plain text, 100% {~}\n"}, {"Plain text, 100% {~}\n"}},
      {"tab, bell and backspace", false, {"a\tb\ac\bd"}, {"a\tb\ac\bd"}},
      {"colour codes",
       true,
       {"\x1b[1;32mgreen\x1b[m \x1b[0m\n"},
       {"\x1b[1;32mgreen\x1b[m \x1b[0m\n"}},
      {"colour code cut short",
       true,
       {"ab\x1b[0", "ab\x1b", "ab\x1b[", "ab\x1b[1;"},
       {"ab", "ab", "ab", "ab"}},
      {"unfinished code before the line end", true, {"ab\x1b[0\n"}, {"ab\u2190[0\n"}},
      {"other escape sequences",
       true,
       {"\x1b]0;title\a", "\x1b[2J", "\x1b[?25l"},
       {"\u2190]0;title\a", "\u2190[2J", "\u2190[?25l"}},
      {"other escape sequences, one byte a character",
       false,
       {"\x1b]0;title\a", "\x1b[2J"},
       {"?]0;title\a", "?[2J"}},
      {"control glyphs",
       true,
       {"\x01\x02\x0b\x0c\x0e\x1b\x1f\x7f"},
       {"\u263A\u263B\u2642\u2640\u266B\u2190\u25BC\u2302"}},
      {"control bytes, one byte a character", false, {"\x01\x0c\x7f"}, {"???"}},
      {"code page 437 box",
       true,
       {"\xda\xc4\xc4\xbf", "\xb3\xe9\xff\xb3"},
       {"\u250C\u2500\u2500\u2510", "\u2502\u0398\u00A0\u2502"}},
      {"code page 437, one byte a character", false, {"\xda\xc4\xbf"}, {"\xda\xc4\xbf"}},
      {"utf-8 text",
       true,
       {"caf\xc3\xa9 \xe2\x94\x82", "\xf0\x9f\x98\x80"},
       {"caf\xc3\xa9 \xe2\x94\x82", "\xf0\x9f\x98\x80"}},
      {"utf-8 decided, later bytes of no character in code page 437",
       true,
       {"\xc3\xa9", "\xe9 \xff\n", "ab\xff"},
       {"\xc3\xa9", "\u0398 \u00A0\n", "ab\u00A0"}},
      {"C1 controls in utf-8, in code page 437 byte by byte",
       true,
       {"\xc2\x9b[2J",
        "\xc2\x9d"
        "0;t\a",
        "\xc2\x80\xc2\x9f\xc2\xa0",
        "\x9b"
        "1m"},
       {"\u252C\u00A2[2J",
        "\u252C\u00A5"
        "0;t\a",
        "\u252C\u00C7\u252C\u0192\xc2\xa0",
        "\u00A2"
        "1m"}},
      {"C1 controls, one byte a character",
       false,
       {"\x9b"
        "2J \x9d \x80\x9f\xa0\xff",
        "\xc2\x9b"},
       {"?2J ? ??\xa0\xff", "\xc2?"}},
      {"code page 437 decided, later utf-8 drawn in it",
       true,
       {"\xe9\n", "\xc3\xa9"},
       {"\u0398\n", "\u251C\u2310"}},
      {"texts without high bytes decide nothing",
       true,
       {"abc", "\xc4\xc4"},
       {"abc", "\u2500\u2500"}},
      {"utf-8 begun in the chunk before, its rest in code page 437",
       true,
       {"\x80\x80\x80 a", "\xe9 x"},
       {"\u00C7\u00C7\u00C7 a", "\u0398 x"}},
      {"four continuation bytes are no utf-8",
       true,
       {"\x80\x80\x80\x80", "\xc4"},
       {"\u00C7\u00C7\u00C7\u00C7", "\u2500"}},
      {"utf-8 cut short at the end is left out",
       true,
       {"ab\xe2\x94", "\xc4", "\xf0\x9f\x98"},
       {"ab", "", ""}},
      {"utf-8 cut short before a line end is broken", true, {"ab\xe2\x94\n"}, {"ab\u0393\u00F6\n"}},
      {"overlong form", true, {"\xc0\xaf"}, {"\u2514\u00BB"}},
      {"surrogate", true, {"\xed\xa0\x80"}, {"\u03C6\u00E1\u00C7"}},
  };
  for (const draw_case& c : cases)
    expect_drawn(c, cp437_high);
}

// Code page 437 with two bytes as code page 850 has them: C7h Ã, 9Bh ø.
struct code_page_850_in_part {
  char16_t characters[128];
  code_page_850_in_part() {
    // The whole table is copied first, as copying after the two changes would undo them.
    std::copy(std::begin(cp437_high), std::end(cp437_high), std::begin(characters));
    // The index is the byte less 80h, so C7h lands at 47h, or 71.
    characters[0xC7 - 0x80] = 0x00C3;
    characters[0x9B - 0x80] = 0x00F8;
  }
};

// Only bytes C7h and 9Bh can tell this table from code page 437; 80h, B3h and C2h must still give
// the old glyphs.
TEST(dos_screen, draws_bytes_through_the_terminal_code_page) {
  const code_page_850_in_part page;
  const std::vector<draw_case> cases = {
      {"a text of single bytes", true, {"CORA\x80\xc7O \xb3"}, {"CORA\u00C7\u00C3O \u2502"}},
      {"utf-8 as it is, a byte of no character through the code page",
       true,
       {"\xc3\x83", "\x9b \xc2\x9b"},
       {"\xc3\x83", "\u00F8 \u252C\u00F8"}},
      {"one byte a character: bytes as they are", false, {"\xc7\x9b"}, {"\xc7?"}},
  };
  for (const draw_case& c : cases)
    expect_drawn(c, page.characters);
}

TEST(dos_screen, tells_when_colours_were_set) {
  dos_screen screen(true);
  // Ample for these short texts: eight bytes at three bytes a glyph would take 24.
  char out[64];
  dos_cursor cursor;
  screen.draw("plain", 5, cursor, out);
  EXPECT_FALSE(screen.colours_set());
  screen.draw("\x1b[31mred", 8, cursor, out);
  EXPECT_TRUE(screen.colours_set());
  // Clears the flag with no text drawn, so the last check starts from false.
  screen.forget_colours();
  EXPECT_FALSE(screen.colours_set());
  screen.draw("\x1b[3", 4, cursor, out);  // cut short: left out, and sets nothing
  EXPECT_FALSE(screen.colours_set());
}

TEST(dos_screen, terminal_cells_are_two_for_a_wide_character_and_none_for_a_mark) {
  const std::vector<std::pair<char32_t, int>> cases = {
      {U'a', 1},    {0x263A, 1},                             // ☺, a control byte's glyph
      {0x00E9, 1},  {0x02FF, 1},  {0x0300, 0},               // the combining acute accent's block
      {0x0301, 0},  {0x036F, 0},  {0x0370, 1}, {0x05B0, 0},  // a Hebrew point
      {0x200B, 0},  {0x200A, 1},  {0xFE0F, 0},  // a zero-width space, a variation selector
      {0x115F, 2},  {0x1160, 0},                // Hangul: a leading jamo, a medial one
      {0x4E2D, 2},                              // 中
      {0xAC00, 2},  {0xFF21, 2},                // Ａ, fullwidth
      {0x1F600, 2}, {0x1F680, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(terminal_cells(c.first), c.second) << std::hex << static_cast<unsigned>(c.first);
}

// A text drawn on a UTF-8 terminal of 80 columns from the row's start, and
// where it leaves both cursors.
struct rows_case {
  const char* name;
  std::string text;
  std::string drawn;
  int dos_column;
  int terminal_column;
};

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += piece;
  return text;
}

TEST(dos_screen, rows_end_where_dos_wrapped_in_every_encoding) {
  const std::string e = "\xc3\xa9";  // é, two bytes, a cell
  const std::string x77(77, 'x');
  const std::string x78(78, 'x');
  const std::string x79(79, 'x');
  const std::vector<rows_case> cases = {
      {"40 two-byte characters fill DOS's row", repeated(e, 40), repeated(e, 40) + "\r\n", 0, 0},
      {"and a line end after them leaves a blank row", repeated(e, 40) + "\n",
       repeated(e, 40) + "\r\n\n", 0, 0},
      {"39 of them and two letters do", repeated(e, 39) + "abc", repeated(e, 39) + "ab\r\nc", 1, 1},
      {"two bytes across the row end stay whole on the row", x79 + e + "z", x79 + e + "\r\nz", 2,
       1},
      {"three bytes across it", x78 + "\xe2\x82\xac", x78 + "\xe2\x82\xac\r\n", 1, 0},
      {"four bytes, a wide character, across it", x77 + "\xf0\x9f\x98\x80",
       x77 + "\xf0\x9f\x98\x80\r\n", 1, 0},
      {"a wide character with no room on the terminal's row goes to the next", x79 + "\xe4\xb8\xad",
       x79 + "\r\n\xe4\xb8\xad", 2, 2},
      {"a wide character that ends the row", x77 + "\xe4\xb8\xad", x77 + "\xe4\xb8\xad\r\n", 0, 0},
      {"a combining mark takes no cell", "cafe\xcc\x81", "cafe\xcc\x81", 6, 4},
      {"combining marks wrap where DOS did", repeated("e\xcc\x81", 26) + "ab",
       repeated("e\xcc\x81", 26) + "ab\r\n", 0, 0},
      {"a character the text's end broke off takes no cell", "ab\xc3", "ab", 3, 2},
      {"and its bytes still fill DOS's row", x78 + "\xe2\x82", x78 + "\r\n", 0, 0},
      {"a TAB where the terminal lags goes to its own stop", repeated(e, 10) + "\tx",
       repeated(e, 10) + "\tx", 25, 17},
      {"a TAB where DOS wrapped has the row move after it", repeated(e, 36) + "\tx",
       repeated(e, 36) + "\t\r\nx", 1, 1},
      {"a TAB at the terminal's own stop near the end", repeated(e, 37) + "abc\t",
       repeated(e, 37) + "abc\t\r\n", 0, 0},
      {"BS goes a cell back", e + e + "\bz", e + e + "\bz", 4, 2},
  };
  for (const rows_case& c : cases) {
    dos_screen screen(true);
    terminal_cursor cursor;
    std::string out(dos_screen::room(c.text.size()), '\0');
    out.resize(screen.draw(c.text.data(), c.text.size(), cursor, &out[0]));
    EXPECT_EQ(out, c.drawn) << c.name;
    EXPECT_EQ(cursor.dos().column(), c.dos_column) << c.name;
    EXPECT_EQ(cursor.column(), c.terminal_column) << c.name;
  }
}

// The rows a terminal of `width` columns moves down for texts of `cells`
// cells each, every one followed by a line feed, begun at column `start`.
int rows_for(int width, int start, const std::vector<int>& lines) {
  terminal_cursor cursor;
  for (int i = 0; i < start; ++i)
    cursor.put(1, 1);
  cursor.count_rows(width);
  for (const int cells : lines) {
    for (int i = 0; i < cells; ++i)
      cursor.put(1, 1);
    cursor.line_feed();
  }
  return cursor.rows();
}

TEST(dos_screen, counts_the_rows_a_terminal_of_any_width_takes) {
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

TEST(dos_screen, counts_a_wide_characters_row_on_a_narrow_terminal) {
  // 39 cells and a wide character on a terminal of 40: it goes to the next
  // row, the last cell left blank.
  terminal_cursor cursor;
  cursor.count_rows(40);
  for (int i = 0; i < 39; ++i)
    cursor.put(1, 1);
  EXPECT_EQ(cursor.put(3, 2), terminal_cursor::row_move::none);
  EXPECT_EQ(cursor.column(), 42);
  EXPECT_EQ(cursor.rows(), 1);
}

TEST(dos_screen, tab_is_left_to_the_terminal_where_it_stops_alike) {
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
    terminal_cursor cursor;
    cursor.count_rows(c.width);
    for (int i = 0; i < c.column; ++i)
      cursor.put(1, 1);
    EXPECT_EQ(cursor.tab_alike(), c.alike) << c.width << " columns, at " << c.column;
  }
}

}  // namespace
