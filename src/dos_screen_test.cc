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

}  // namespace
