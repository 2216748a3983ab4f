// Tests of what the hosts share: standard error's text in CR LF, a piece at
// a time.
#include "host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> pieces_of(const std::string& text, std::size_t piece_size) {
  std::vector<std::string> pieces;
  std::vector<char> piece(piece_size);
  write_in_cr_lf(text.data(), text.size(), piece.data(), piece_size,
                 [&](const char* bytes, std::size_t n) { pieces.emplace_back(bytes, n); });
  return pieces;
}

struct cr_lf_case {
  const char* text;
  std::size_t piece_size;
  std::vector<std::string> pieces;
};

TEST(write_in_cr_lf, writes_each_line_feed_as_cr_lf_within_each_piece) {
  const cr_lf_case cases[] = {
      {"", 8, {}},
      {"a\nb", 16, {"a\r\nb"}},
      {"\n\n", 2, {"\r\n", "\r\n"}},
      {"abc", 2, {"a", "b", "c"}},
      {"abcdefg", 4, {"abc", "def", "g"}},
      // A line feed never parts from its CR: it waits for the next piece.
      {"ab\n", 3, {"ab", "\r\n"}},
      {"a\n", 3, {"a\r\n"}},
      {"a\r\n", 8, {"a\r\r\n"}},
      // A piece ends between UTF-8 characters, unless one fills it.
      {"ab\xc3\xa4", 4, {"ab", "\xc3\xa4"}},
      {"a\xe6\x97\xa5\x62", 4, {"a", "\xe6\x97\xa5", "b"}},
      {"\xc3\xa4\xc3\xa4", 4, {"\xc3\xa4", "\xc3\xa4"}},
      {"\xe6\x97\xa5", 3, {"\xe6\x97", "\xa5"}},
      {"a\n\xc3\xa4", 4, {"a\r\n", "\xc3\xa4"}},
  };
  for (const cr_lf_case& c : cases) {
    EXPECT_EQ(pieces_of(c.text, c.piece_size), c.pieces) << c.text << " in " << c.piece_size;
  }
}

TEST(write_in_cr_lf, fills_pieces_whatever_the_line_feeds_places) {
  // Every text of five bytes made of 'x' and line feeds, in pieces of every
  // size: the pieces make the text in CR LF, each as full as the rule
  // allows (a byte while two bytes of room are left).
  for (unsigned bits = 0; bits != 32; ++bits) {
    std::string text;
    std::string expected;
    for (int i = 0; i != 5; ++i) {
      const bool lf = (bits >> i & 1U) != 0;
      text += lf ? '\n' : 'x';
      expected += lf ? "\r\n" : "x";
    }
    for (std::size_t size = 2; size != 12; ++size) {
      const std::vector<std::string> pieces = pieces_of(text, size);
      std::string joined;
      for (std::size_t i = 0; i != pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        EXPECT_LE(piece.size(), size);
        EXPECT_FALSE(piece.empty());
        if (i + 1 != pieces.size()) {
          // A piece ends only where fewer than two bytes of room are left.
          EXPECT_GE(piece.size() + 1, size) << text << " in " << size;
        }
        joined += piece;
      }
      EXPECT_EQ(joined, expected) << size;
    }
  }
}

}  // namespace
