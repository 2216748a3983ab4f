// Tests of code page 437 both ways.
#include "cp437.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(cp437, every_byte_above_7f_comes_back_from_its_character) {
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
    EXPECT_EQ(cp437_byte(cp437_high[byte - 0x80]), byte) << std::hex << byte;
}

struct utf8_case {
  const char* utf8;
  const char* cp437;  // null: none
};

TEST(cp437, utf8_text_in_code_page_437) {
  const utf8_case cases[] = {
      {"open", "open"},
      {"caf\xC3\xA9", "caf\x82"},
      {"\xCE\x98Z", "\xE9Z"},                    // Θ
      {"\xE2\x94\x80\xE2\x94\x82", "\xC4\xB3"},  // ─│
      {"\xC2\xA0\xE2\x96\xA0", "\xFF\xFE"},      // no-break space, ■
      {"", ""},
      // A character the code page lacks, and text that is not UTF-8.
      {"\xE2\x82\xAC", nullptr},      // €
      {"caf\xE9", nullptr},           // Latin-1
      {"\xC3", nullptr},              // cut short
      {"\xC0\xAF", nullptr},          // overlong
      {"\xF0\x9F\x99\x82", nullptr},  // beyond the BMP
  };
  for (const utf8_case& c : cases) {
    std::vector<char> out(std::strlen(c.utf8) + 1, 'x');
    const bool converted = utf8_to_cp437(c.utf8, out.data());
    EXPECT_EQ(converted, c.cp437 != nullptr) << c.utf8;
    if (converted && c.cp437 != nullptr) {
      EXPECT_EQ(std::string(out.data()), c.cp437) << c.utf8;
    }
  }
}

TEST(cp437, long_utf8_text_is_converted_whole) {
  std::string utf8;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    utf8 += "a\xE2\x94\x80";  // a character across every piece's edge
    expected += "a\xC4";
  }
  std::vector<char> out(utf8.size() + 1);
  ASSERT_TRUE(utf8_to_cp437(utf8.c_str(), out.data()));
  EXPECT_EQ(std::string(out.data()), expected);
}

}  // namespace
