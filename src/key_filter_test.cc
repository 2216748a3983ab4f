// Tests of the key filter: each way a text is looked for, and its edges.
#include "key_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "manual.h"
#include "plain_lookup.h"

namespace {

// Texts that stand in no case's bytes, to fill the filter past what it holds.
std::vector<std::string> with_fillers(std::size_t fillers, std::vector<std::string> texts) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i != fillers; ++i)
    result.push_back("vv" + std::to_string(i));
  result.insert(result.end(), texts.begin(), texts.end());
  return result;
}

struct filter_case {
  const char* name;
  std::vector<std::string> texts;
  std::string bytes;  // a chunk's bytes after its star
  bool holds;
  bool table;  // no bytes sought alone: more than that, or none
};

std::vector<filter_case> filter_cases() {
  const std::vector<std::string> eight = {"EZ", "QA", "XA", "JA"};       // z q x j: 8 bytes
  const std::vector<std::string> ten = {"EZ", "QA", "XA", "JA", "KA"};   // and k: 10
  const std::vector<std::string> shared = {"zip", "zap", "zen", "ZAG"};  // one pair, za, twice
  const std::string longest(line_chars - 1, 'q');  // a chunk's bytes after its star
  const std::string too_long = longest + "q";
  return {
      {"one key", {"zap"}, " the zap command", true, false},
      {"one key, letter case aside", {"ZAP"}, " zaP", true, false},
      {"one key, its letters apart", {"zap"}, " z a p zpa", false, false},
      {"one byte", {"q"}, "aaQaa", true, false},
      {"one byte, not there", {"q"}, "aaaa", false, false},
      // Up to eight bytes, each sought alone: the pair after its byte, and
      // the pair before it when the byte is the text's last.
      {"alone, pair after", eight, " a QA b", true, false},
      {"alone, pair before", eight, " a EZ b", true, false},
      {"alone, pair at the first byte", eight, "EZ tail", true, false},
      {"alone, pair at the last byte", eight, "tail QA", true, false},
      {"alone, text at the last byte", eight, "tail EZ", true, false},
      {"alone, byte without its pair", eight, "Q Z X J EQ", false, false},
      {"alone, text cut by the end", {"zapper"}, "the zappe", false, false},
      // More than eight: every pair from the one before the first byte on.
      {"table, pair before the first byte", ten, " EZ * the section", true, true},
      {"table, pair before the first byte, at the line's", ten, "EZ tail", true, true},
      {"table, pair at the first byte", ten, "QA tail", true, true},
      {"table, the line one pair", ten, "QA", true, true},
      {"table, pair at the last byte", ten, "tail KA", true, true},
      {"table, text at the last byte", ten, "tail EZ", true, true},
      {"table, bytes without their pairs", ten, "Q Z X J K E", false, true},
      {"table, one byte among them", {"q", "x", "j", "k", "z"}, "aaKaa", true, true},
      // Texts of one pair: each is tried in turn, the last kept first.
      {"kept, the first of one pair", shared, " zap", true, false},
      {"kept, the last of one pair", shared, " zag", true, false},
      {"kept, none of one pair", shared, " zax zan", false, false},
      // More texts than the filter holds: its own memory, a head for each pair.
      {"own memory, the first text", with_fillers(key_filter::texts_held, {"zap"}), " zap", true,
       false},
      {"own memory, the last text", with_fillers(300, {"qo", "zap"}), " zap", true, false},
      {"own memory, a text held", with_fillers(300, {"zap", "qo"}), " zap", true, false},
      {"own memory, none", with_fillers(300, {"zap"}), " zip vv", false, false},
      // Texts a chunk cannot hold after its star.
      {"a CR", {"a\rz"}, "a\rz", false, true},
      {"the longest", {longest}, longest, true, false},
      {"too long", {too_long}, too_long, false, true},
      {"a line feed", {"z\n"}, "az\n", true, false},
  };
}

// The place of the first byte the filter looks for, where a reader would
// begin its search.
std::size_t first_wanted(const key_filter& filter, const std::string& bytes) {
  std::size_t at = 0;
  while (at != bytes.size() && !filter.wanted(bytes[at]))
    ++at;
  return at;
}

TEST(key_filter, finds_each_text_by_each_path) {
  for (const filter_case& c : filter_cases()) {
    std::vector<const char*> texts;
    for (const std::string& text : c.texts)
      texts.push_back(text.c_str());
    const key_filter filter(texts.data(), static_cast<int>(texts.size()));
    // The case's answer is the plain search's, for the texts a chunk can hold.
    bool plain = false;
    for (const std::string& text : c.texts) {
      plain = plain || (text.find('\r') == std::string::npos && text.size() < line_chars &&
                        plain_upper(c.bytes).find(plain_upper(text)) != std::string::npos);
    }
    EXPECT_EQ(plain, c.holds) << c.name;
    EXPECT_TRUE(filter.sifts()) << c.name;
    EXPECT_EQ(filter.alone_count() == 0, c.table) << c.name;
    EXPECT_EQ(filter.holds_text(c.bytes.data(), c.bytes.size(), first_wanted(filter, c.bytes)),
              c.holds)
        << c.name;
    EXPECT_EQ(filter.holds_text(c.bytes.data(), c.bytes.size()), c.holds) << c.name;
  }
}

// A pair at every place of a line longer than two vectors of 16, from the
// first byte to the last, where only its first byte is seen.
TEST(key_filter, finds_pairs_at_every_place) {
  const char* const texts[] = {"zap", "b0", "b9"};
  const key_filter filter(texts, 3);
  ASSERT_TRUE(filter.seeks_pairs());
  const std::string line(41, 'y');
  for (std::size_t at = 0; at != line.size(); ++at) {
    for (const char* const pair : {"ZA", "zA", "b5"}) {
      std::string bytes = line;
      bytes.replace(at, std::min<std::size_t>(std::strlen(pair), bytes.size() - at), pair);
      bytes.resize(line.size());
      EXPECT_EQ(filter.next_pair(bytes.data(), bytes.size(), 0), at) << pair << " at " << at;
      EXPECT_EQ(filter.next_pair(bytes.data(), bytes.size(), at + 1), bytes.size())
          << pair << " at " << at;
    }
    // No pair: a first byte with a second outside its span, or a CR LF; a
    // CR that ends no line stands for a pair that dropping it makes.
    for (const char* const other : {"zc", "ba", "\r\n", "\r\r"}) {
      std::string bytes = line;
      bytes.replace(at, 2, other);
      bytes.resize(line.size());
      // At the last place only the first byte is seen, and it may begin one.
      const std::size_t expected = at + 1 == line.size() || other[1] == '\r' ? at : line.size();
      EXPECT_EQ(filter.next_pair(bytes.data(), bytes.size(), 0), expected)
          << testing::PrintToString(std::string(other)) << " at " << at;
    }
  }
}

TEST(key_filter, seeks_bytes_where_pairs_would_not_do) {
  const char* const firsts[] = {"za", "qa", "xa", "ja", "ka", "va", "ba", "pa", "ya",
                                "ga", "fa", "wa", "ma", "ua", "ca", "la", "da"};
  EXPECT_TRUE(key_filter(firsts, 16).seeks_pairs());
  EXPECT_FALSE(key_filter(firsts, 17).seeks_pairs());  // seventeen first bytes
  const char* const line_feed[] = {"z\n"};
  EXPECT_FALSE(key_filter(line_feed, 1).seeks_pairs());
}

TEST(key_filter, sifts_nothing_for_an_empty_text) {
  const char* const texts[] = {"zap", ""};
  const key_filter filter(texts, 2);
  EXPECT_FALSE(filter.sifts());
  EXPECT_TRUE(filter.holds_text("abc", 3));
  const key_filter none(texts, 0);
  EXPECT_TRUE(none.sifts());
  EXPECT_FALSE(none.holds_text("abc", 3));
}

TEST(key_filter, looks_for_each_texts_seldomest_byte_in_both_cases) {
  const char* const texts[] = {"bullet", "query", "\xe4t"};
  const key_filter filter(texts, 3);
  // b of bullet, q of query, and the byte above 7Fh, which has no other case.
  EXPECT_EQ(std::string(filter.alone(), filter.alone_count()), "BbQq\xe4");
  EXPECT_FALSE(filter.holds_line_feed());
  const char* const line_feed[] = {"zap", "z\n"};
  EXPECT_TRUE(key_filter(line_feed, 2).holds_line_feed());
}

}  // namespace
