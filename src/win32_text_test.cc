// Tests of the text written to the Windows console.
#include "win32_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::u16string to_utf16(const std::string& text) {
  // One unit for each byte is room enough: a four-byte character makes two units, and a broken
  // byte at most one. The call returns the true count, and resize then cuts the string to it.
  std::u16string out(text.size(), u'\0');
  out.resize(utf8_to_utf16(text.data(), text.size(), &out[0]));
  return out;
}

struct text_case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(win32_text, converts_utf8_and_marks_every_broken_byte) {
  // The number of U+FFFD depends on whether the bytes could begin a character. E2 94 could, so cut
  // short they give one. 80 cannot follow E0, so E0 and the two bytes after it give one each.
  const std::vector<text_case> cases = {
      {"ascii and controls", "a\tb\r\n\b\x07\x1b[1m", u"a\tb\r\n\b\x07\x1b[1m"},
      {"two bytes", "\xc3\xa9", u"\u00e9"},
      {"box drawing", "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90", u"\u250c\u2500\u2510"},
      {"beyond the basic plane", "\xf0\x9f\x98\x80", u"\U0001F600"},
      {"cut at the end", "ab\xe2\x94", u"ab\ufffd"},
      {"continuations at the start", "\x94\x80x", u"\ufffd\ufffdx"},
      {"cut before a line end", "\xe2\x94\r\n", u"\ufffd\r\n"},
      {"a code page 437 byte", "\xb3x", u"\ufffdx"},
      {"overlong", "\xc0\xaf", u"\ufffd\ufffd"},
      {"overlong three bytes", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
      {"surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"lead byte F5", "\xf5x", u"\ufffdx"},
      {"FF", "\xff", u"\ufffd"},
  };
  for (const text_case& c : cases)
    EXPECT_EQ(to_utf16(c.utf8), c.utf16) << c.name;
}

TEST(win32_text, pieces_split_neither_characters_nor_line_ends) {
  // Limit 3 points at 94h, a continuation byte, so the cut steps back to 2; limit 4 takes two
  // steps to the same place. Limit 2 already points at the lead byte and stays.
  const std::string box = "ab\xe2\x94\x8c";  // a three-byte character from byte 2
  EXPECT_EQ(utf8_piece_size(box.data(), box.size(), 10), 5u);
  EXPECT_EQ(utf8_piece_size(box.data(), box.size(), 3), 2u);
  EXPECT_EQ(utf8_piece_size(box.data(), box.size(), 4), 2u);
  EXPECT_EQ(utf8_piece_size(box.data(), box.size(), 2), 2u);
  const std::string line = "abc\r\nd";
  // A cut at 4 would fall between CR and LF, so the CR is left for the next piece.
  EXPECT_EQ(utf8_piece_size(line.data(), line.size(), 4), 3u);
  EXPECT_EQ(utf8_piece_size(line.data(), line.size(), 5), 5u);
  // Bytes that begin no character are no reason to hold a piece back.
  const std::string broken(8, '\x80');
  // The cut goes back three steps at most, here from 6 to 3, and not down to nothing.
  EXPECT_EQ(utf8_piece_size(broken.data(), broken.size(), 6), 3u);
}

TEST(win32_text, tells_whether_the_text_ends_in_a_shown_character) {
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"abc", true},
      {u"", false},
      {u"abc\b", false},
      {u"abc\t", false},
      {u"abc\x07", false},
      {u"abc\x1b[0m", true},
      {u"abc\x1b[1;32m\x1b[0m", true},
      {u"\x1b[1m", false},
      {u"abc\x1b[", true},  // not a colour code: '[' shows
      {u"\u2502", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ends_in_shown_character(c.first.data(), c.first.size()), c.second)
        << std::string(c.first.begin(), c.first.end());
  }
}

TEST(win32_text, removes_colour_codes_and_keeps_other_escapes) {
  std::u16string text = u"\x1b[1;32mgreen\x1b[0m \x1b[2J\x1b[m.\x1b[";
  // The units kept are moved down in place and the old tail stays behind them until resize drops
  // it: 27 units become 13.
  text.resize(remove_colour_codes(&text[0], text.size()));
  EXPECT_EQ(text, u"green \x1b[2J.\x1b[");
}

TEST(win32_text, draws_through_the_dos_code_pages_alone) {
  // 437 and 869 are the first and last pages of the list searched, so a search that misses either
  // end shows.
  for (const unsigned page : {437U, 737U, 850U, 852U, 866U, 869U})
    EXPECT_TRUE(is_dos_code_page(page)) << page;
  // UTF-8, none, Windows's own, and DOS's code pages of two bytes.
  for (const unsigned page : {65001U, 0U, 1252U, 1251U, 932U, 936U})
    EXPECT_FALSE(is_dos_code_page(page)) << page;
}

TEST(win32_text, a_byte_without_a_character_of_its_code_page_shows_as_in_code_page_437) {
  // The byte must be 80h or more, since it indexes a table that starts there: C7h takes entry 47h.
  // A read of 0 counts as a control code, while A0h lies just past the C1 codes and is kept.
  const struct {
    unsigned char byte;
    char16_t read;
    char16_t shown;
  } cases[] = {
      {0xC7, 0x00C3, 0x00C3},  // code page 850's Ã
      {0xB3, 0x2502, 0x2502}, {0xFF, 0x00A0, 0x00A0},
      {0xC7, 0, 0x255F},       // no character: code page 437's ╟
      {0x9B, 0x009B, 0x00A2},  // a C1 control code: ¢
      {0x80, 0x0080, 0x00C7}, {0x9F, 0x009F, 0x0192},
      {0x81, 0x001B, 0x00FC},  // Esc
      {0xA0, 0x007F, 0x00E1},  // DEL
      {0xE0, 0xD800, 0x03B1},  // half of a pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(code_page_glyph(c.byte, c.read), c.shown)
        << std::hex << static_cast<unsigned>(c.byte) << " " << static_cast<unsigned>(c.read);
  }
}

}  // namespace
