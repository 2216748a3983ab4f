// Tests of the text written to the Windows console.
#include "win32_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::u16string to_utf16(const std::string& text) {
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
  const std::string box = "ab\xe2\x94\x8c";  // a three-byte character from byte 2
  EXPECT_EQ(utf8_piece_size(box.data(), box.size(), 10), 5u);
  EXPECT_EQ(utf8_piece_size(box.data(), box.size(), 3), 2u);
  EXPECT_EQ(utf8_piece_size(box.data(), box.size(), 4), 2u);
  EXPECT_EQ(utf8_piece_size(box.data(), box.size(), 2), 2u);
  const std::string line = "abc\r\nd";
  EXPECT_EQ(utf8_piece_size(line.data(), line.size(), 4), 3u);
  EXPECT_EQ(utf8_piece_size(line.data(), line.size(), 5), 5u);
  // Bytes that begin no character are no reason to hold a piece back.
  const std::string broken(8, '\x80');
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
  text.resize(remove_colour_codes(&text[0], text.size()));
  EXPECT_EQ(text, u"green \x1b[2J.\x1b[");
}

}  // namespace
