// Tests of reading colour codes.
#include "colour_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct code_case {
  std::string text;
  std::size_t size;  // of the colour code it begins with
  bool cut_short;    // whether its end broke one off
};

TEST(colour_code, reads_bytes_and_utf16_alike) {
  const std::vector<code_case> cases = {
      {"\x1b[m", 3, false},         {"\x1b[0m", 4, false},   {"\x1b[1;32mgreen", 7, false},
      {"\x1b[;;m", 5, false},       {"\x1b[2J", 0, false},   {"\x1b[?25l", 0, false},
      {"\x1b]0;title\a", 0, false}, {"\x1b", 0, true},       {"\x1b[", 0, true},
      {"\x1b[1;", 0, true},         {"\x1b[1;3x", 0, false}, {"\x1bm", 0, false},
  };
  for (const code_case& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.text.data());
    EXPECT_EQ(colour_code_size(bytes, c.text.size()), c.size) << c.text.substr(1);
    const std::u16string wide(c.text.begin(), c.text.end());
    EXPECT_EQ(colour_code_size(wide.data(), wide.size()), c.size) << c.text.substr(1);
    EXPECT_EQ(colour_code_cut_short(bytes, c.text.size()), c.cut_short) << c.text.substr(1);
  }
}

}  // namespace
