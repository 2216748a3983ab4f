// Tests of reading UTF-8.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// For a broken text `size` is how far a reader must step to go on, and for one cut short it is all
// the bytes there are.
struct read_case {
  const char* name;
  std::string text;
  utf8_character::form kind;
  std::size_t size;
  char32_t code;  // when whole
};

constexpr auto whole = utf8_character::form::whole;
constexpr auto cut_short = utf8_character::form::cut_short;
constexpr auto broken = utf8_character::form::broken;

// The code is gathered six bits at a time: for E2 94 82 the lead gives 2, then 2 * 64 + 14h = 94h,
// then 94h * 64 + 2 = 2502h.
TEST(utf8, reads_the_first_character) {
  // The overlong E0 80, the surrogate ED A0 and F4 90 have size 1 because the second byte already
  // falls outside the range its lead allows. E2 94 before a line feed has size 2, as only the
  // third byte breaks it.
  const std::vector<read_case> cases = {
      {"ascii", "ab", whole, 1, 'a'},
      {"zero byte", std::string(1, '\0'), whole, 1, 0},
      {"two bytes", "\xc3\xa9x", whole, 2, 0xE9},
      {"C1 control, whole", "\xc2\x9b", whole, 2, 0x9B},
      {"three bytes", "\xe2\x94\x82", whole, 3, 0x2502},
      {"four bytes", "\xf0\x9f\x98\x80", whole, 4, 0x1F600},
      {"highest", "\xf4\x8f\xbf\xbf", whole, 4, 0x10FFFF},
      {"cut after the lead", "\xe2", cut_short, 1, 0},
      {"cut after two of four", "\xf0\x9f", cut_short, 2, 0},
      {"continuation alone", "\x9b", broken, 1, 0},
      {"C0 and C1 leads are overlong", "\xc1\xbf", broken, 1, 0},
      {"three-byte overlong", "\xe0\x80\xaf", broken, 1, 0},
      {"surrogate", "\xed\xa0\x80", broken, 1, 0},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", broken, 1, 0},
      {"F5 begins nothing", "\xf5\x80", broken, 1, 0},
      {"FF begins nothing", "\xff", broken, 1, 0},
      {"broken by a line feed", "\xe2\x94\n", broken, 2, 0},
      {"broken by a new lead", "\xc3\xc3\xa9", broken, 1, 0},
  };
  for (const read_case& c : cases) {
    const utf8_character got =
        read_utf8(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size());
    EXPECT_EQ(got.kind, c.kind) << c.name;
    EXPECT_EQ(got.size, c.size) << c.name;
    // The code has a meaning only for a whole character, so other rows leave it unchecked.
    if (c.kind == whole) {
      EXPECT_EQ(got.code, c.code) << c.name;
    }
  }
}

// U+07FF and U+0800 stand on either side of the step from two bytes to three.
TEST(utf8, writes_characters_of_the_basic_plane) {
  const std::vector<std::pair<char16_t, std::string>> cases = {
      {u'a', "a"},
      {u'\u00A2', "\xc2\xa2"},
      {u'\u07FF', "\xdf\xbf"},
      {u'\u0800', "\xe0\xa0\x80"},
      {u'\u2502', "\xe2\x94\x82"},
      {u'\uFFFD', "\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    char out[3];
    // put_utf8 writes no ending zero, so its result serves as the string's length. Arguments are
    // evaluated before the constructor runs, so `out` is filled by the time it is read.
    EXPECT_EQ(std::string(out, put_utf8(c.first, out)), c.second) << static_cast<unsigned>(c.first);
  }
}

struct within_case {
  const char* name;
  std::string text;
  std::size_t at;
  std::size_t count;
  bool inside;
};

// Reading begins up to three bytes before `at`. For the last of four bytes, at 4, it begins at 1,
// right on the lead F0, and the character reaches 1 + 4 = 5, past 4. After C3 84 at 1 it reaches
// only 3, so the byte at 3 is outside.
TEST(utf8, tells_bytes_of_a_character_from_bytes_alone) {
  const std::vector<within_case> cases = {
      {"ASCII is no character of several bytes", "ab", 0, 2, false},
      {"second byte of two", "A\xc3\x84Z", 2, 1, true},
      {"lead byte", "A\xc3\x84Z", 1, 1, true},
      {"after the character", "A\xc3\x84Z", 3, 1, false},
      {"a span that ends in one", "A\xc3\x84Z", 0, 2, true},
      {"middle of three", "\xe2\x94\x80", 1, 1, true},
      {"last of four, its lead three back", "x\xf0\x9f\x98\x80", 4, 1, true},
      {"a continuation alone", "A\x84Z", 1, 1, false},
      {"two continuations", "\x84\x84", 0, 2, false},
      {"cut short by the text's end", "A\xe2\x94", 2, 1, false},
      {"broken by an ASCII byte", "\xe2\x94 ", 1, 1, false},
      {"broken by a new lead", "\xc3\xc3\x84", 0, 1, false},
      {"the character after the broken lead", "\xc3\xc3\x84", 2, 1, true},
      {"overlong", "\xc0\x84", 1, 1, false},
      {"surrogate", "\xed\xa0\x80", 1, 2, false},
      {"after a character of four", "\xf0\x9f\x98\x80\x80", 4, 1, false},
      {"C1 control, well-formed", "\xc2\x9b", 1, 1, true},
  };
  for (const within_case& c : cases) {
    // The whole text's size is passed, not the span's end, since a character may run past the
    // span: the lead byte row asks about C3 alone but needs the 84 after it.
    EXPECT_EQ(in_utf8_character(reinterpret_cast<const unsigned char*>(c.text.data()),
                                c.text.size(), c.at, c.count),
              c.inside)
        << c.name;
  }
}

}  // namespace
