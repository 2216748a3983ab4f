// Tests of reading colour codes.
#include "colour_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A case never has both a size and a cut: a whole code ends at its m, so only a text that runs out
// earlier counts as broken off.
struct code_case {
  std::string text;
  std::size_t size;  // of the colour code it begins with
  bool cut_short;    // whether its end broke one off
};

void expect_reading(const std::vector<code_case>& cases) {
  for (const code_case& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.text.data());
    EXPECT_EQ(colour_code_size(bytes, c.text.size()), c.size) << c.text.substr(1);
    // Each char becomes one char16_t of the same value, which holds because the cases are plain
    // ASCII.
    const std::u16string wide(c.text.begin(), c.text.end());
    EXPECT_EQ(colour_code_size(wide.data(), wide.size()), c.size) << c.text.substr(1);
    // Only bytes have this call. Texts that do not begin with Esc are answered false before
    // anything else is read.
    EXPECT_EQ(colour_code_cut_short(bytes, c.text.size()), c.cut_short) << c.text.substr(1);
  }
}

// The size stops after the m, so the text after it is not counted: Esc, [, 1, ;, 3, 2, m make 7.
// In the case of size 5, each of the three empty parameters reads as 0.
TEST(colour_code, reads_bytes_and_utf16_alike) {
  expect_reading({
      {"\x1b[m", 3, false},
      {"\x1b[0m", 4, false},
      {"\x1b[1;32mgreen", 7, false},
      {"\x1b[;;m", 5, false},
      {"\x1b[2J", 0, false},
      {"\x1b[?25l", 0, false},
      {"\x1b]0;title\a", 0, false},
      {"\x1b", 0, true},
      {"\x1b[", 0, true},
      {"\x1b[1;", 0, true},
      {"\x1b[1;3x", 0, false},
      {"\x1bm", 0, false},
      {"", 0, false},
      {"x[0m", 0, false},
  });
}

// The run of digits ending in 32 is held at 256 after each digit, so it cannot wrap round to a
// valid number. A colour must be complete at the m: 38;2;1;2 still waits for blue, so its size is
// 0, while 48;5;0;1 has its number and goes on to an attribute.
TEST(colour_code, takes_only_parameters_that_set_colours_or_attributes) {
  expect_reading({
      // Each attribute and its end, and each colour and its default.
      {"\x1b[1;2;3;4;5;6;7;8;9m", 20, false},
      {"\x1b[21;22;23;24;25;27;28;29m", 26, false},
      {"\x1b[30;37;39;40;47;49m", 20, false},
      {"\x1b[90;97;100;107m", 16, false},
      {"\x1b[01;032m", 9, false},
      // Fonts, Fraktur, a reserved number and what lies past the colours.
      {"\x1b[10m", 0, false},
      {"\x1b[11m", 0, false},
      {"\x1b[1;12m", 0, false},
      {"\x1b[20m", 0, false},
      {"\x1b[26m", 0, false},
      {"\x1b[50m", 0, false},
      {"\x1b[53m", 0, false},
      {"\x1b[58;5;1m", 0, false},
      {"\x1b[60m", 0, false},
      {"\x1b[89m", 0, false},
      {"\x1b[98m", 0, false},
      {"\x1b[99m", 0, false},
      {"\x1b[108m", 0, false},
      {"\x1b[1000000000000000000000032m", 0, false},
      // The colours of more: a number, or red, green and blue, each to 255.
      {"\x1b[38;5;255m", 11, false},
      {"\x1b[48;5;0;1m", 11, false},
      {"\x1b[38;2;255;0;128;48;2;1;2;3m", 28, false},
      {"\x1b[38;5;m", 8, false},
      {"\x1b[38;5;256m", 0, false},
      {"\x1b[38;2;1;2m", 0, false},
      {"\x1b[38;2;1;2;300m", 0, false},
      {"\x1b[38;5;1;11m", 0, false},
      {"\x1b[38m", 0, false},
      {"\x1b[38;5m", 0, false},
      {"\x1b[38;3;1;2;3m", 0, false},
      {"\x1b[38;1m", 0, false},
      {"\x1b[38:5:1m", 0, false},
  });
}

// Unfinished digits count if they are valid already or more digits could make them so: 25 after
// 38;5; may stay 25 or grow to 250 to 255, but 260 is past 255. A semicolon closes its parameter,
// so 11; fails at once.
TEST(colour_code, cut_short_only_where_the_rest_could_still_make_one) {
  expect_reading({
      {"\x1b[1", 0, true},       {"\x1b[2", 0, true},         {"\x1b[10", 0, true},  // 100 to 107
      {"\x1b[11", 0, false},     {"\x1b[12", 0, false},       {"\x1b[26", 0, false},
      {"\x1b[9", 0, true},       {"\x1b[98", 0, false},       {"\x1b[0", 0, true},
      {"\x1b[00", 0, true},      {"\x1b[38", 0, true},        {"\x1b[38;", 0, true},
      {"\x1b[38;5", 0, true},    {"\x1b[38;6", 0, false},     {"\x1b[38;5;25", 0, true},
      {"\x1b[38;5;26", 0, true}, {"\x1b[38;5;260", 0, false}, {"\x1b[38;2;1;2;3", 0, true},
      {"\x1b[11;", 0, false},
  });
}

}  // namespace
