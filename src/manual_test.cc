// Tests of the manual reader, frame lines and keyword text.
#include "manual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fake_host.h"
#include "plain_lookup.h"

namespace {

using chunks = std::vector<std::string>;

// A reader's block of `size` bytes, held for a test.
struct test_block {
  explicit test_block(std::size_t size = large_manual_block_size) : bytes(size) {}
  manual_block get() { return {bytes.data(), bytes.size()}; }
  std::vector<char> bytes;
};

// Reads every chunk of `bytes`, each as the zero-terminated text it holds,
// with reads of at most `read_limit` bytes into a block of `block_size`;
// with `plain_first`, as the lookup does: each whole plain line where it
// stands, marked with a '+' and given its line feed, the rest by read_line.
chunks read_all(const std::string& bytes, std::size_t read_limit,
                std::size_t block_size = large_manual_block_size, bool plain_first = false) {
  fake_host h(bytes);
  h.manual.read_limit = read_limit;
  h.open_manual_file(".", "zelman.txt");
  test_block block(block_size);
  manual_reader reader(h, block.get());
  chunks result;
  line_buffer line;
  for (;;) {
    std::size_t size = 0;
    const char* const plain = plain_first ? reader.take_plain_line(size) : nullptr;
    if (plain != nullptr) {
      result.push_back("+" + std::string(plain, size) + "\n");
    } else if (reader.read_line(line) != 0) {
      result.emplace_back(line);
    } else {
      return result;
    }
  }
}

// The plain reading of the rules, a byte at a time: text ends at the first
// Ctrl-Z, CRs are dropped, and a chunk ends after a line feed or at 99
// characters. A zero byte ends the chunk's text but not the chunk.
chunks reference_chunks(const std::string& bytes) {
  return plain_chunks(bytes);
}

struct chunk_case {
  const char* name;
  std::string bytes;
  chunks expected;
};

std::vector<chunk_case> chunk_cases() {
  const std::string a99(99, 'a');
  const std::string b51(50, 'b');
  return {
      {"lf", "one\ntwo\n", {"one\n", "two\n"}},
      {"crlf", "one\r\ntwo\r\n", {"one\n", "two\n"}},
      {"cr anywhere", "\ro\rne\r\r\n\r", {"one\n"}},
      {"no last line end", "one\ntwo", {"one\n", "two"}},
      {"empty lines", "\n\r\n\n", {"\n", "\n", "\n"}},
      {"150 characters", a99 + b51 + "\n", {a99, b51 + "\n"}},
      {"99 and a line feed", a99 + "\n", {a99, "\n"}},
      {"98 and a line feed", a99.substr(1) + "\n", {a99.substr(1) + "\n"}},
      {"crs do not count", std::string(120, '\r') + "x\n", {"x\n"}},
      {"ctrl-z ends the text", "one\ntw\x1ao\nthree\n", {"one\n", "tw"}},
      {"ctrl-z at once", std::string("\x1a") + "one\n", {}},
      {"zero byte ends the text", std::string("ab\0cd\nef\n", 9), {"ab", "ef\n"}},
      {"zero byte first", std::string("\0*x\n*y\n", 7), {"", "*y\n"}},
      {"only crs", "\r\r\r", {}},
  };
}

TEST(manual_reader, cuts_chunks_at_every_read_size) {
  const std::size_t sizes[] = {1, 2, 7, 98, 100, static_cast<std::size_t>(-1)};
  for (const chunk_case& c : chunk_cases()) {
    for (const std::size_t limit : sizes) {
      EXPECT_EQ(read_all(c.bytes, limit), c.expected) << c.name << ", reads of " << limit;
    }
    // A small block cuts the reads as a short read does.
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
      EXPECT_EQ(read_all(c.bytes, sizes[5], block), c.expected)
          << c.name << ", a block of " << block;
    }
  }
}

TEST(manual_reader, takes_plain_lines_as_the_chunks_they_are) {
  const std::size_t sizes[] = {1, 7, 100, static_cast<std::size_t>(-1)};
  for (const chunk_case& c : chunk_cases()) {
    for (const std::size_t limit : sizes) {
      for (const std::size_t block : {std::size_t{1}, std::size_t{7}, large_manual_block_size}) {
        chunks got = read_all(c.bytes, limit, block, true);
        for (std::string& chunk : got) {
          if (chunk[0] == '+') chunk.erase(0, 1);
        }
        EXPECT_EQ(got, c.expected) << c.name << ", reads of " << limit << ", a block of " << block;
      }
    }
  }
  // Which chunks are plain lines, where the block holds them whole.
  const std::string a98(98, 'a');
  const std::vector<chunk_case> plain_cases = {
      {"lf and cr lf", "one\ntwo\r\n\n", {"+one\n", "+two\n", "+\n"}},
      {"from a space up", "\x7f\xff ~\n", {"+\x7f\xff ~\n"}},
      {"a byte below a space",
       std::string("a\tb\nc\x1b[m\nd\x01\ne\0f\n", 16),
       {"a\tb\n", "c\x1b[m\n", "d\x01\n", "e"}},
      {"a cr inside", "c\rd\ne\r\r\n", {"cd\n", "e\n"}},
      {"98 and cr lf", a98 + "\r\n", {"+" + a98 + "\n"}},
      {"99 and a line feed", a98 + "a\n", {a98 + "a", "+\n"}},
      {"no line end", "one\ntwo", {"+one\n", "two"}},
      {"ctrl-z after the line", "one\r\x1a\n", {"one"}},
  };
  for (const chunk_case& c : plain_cases) {
    EXPECT_EQ(read_all(c.bytes, static_cast<std::size_t>(-1), large_manual_block_size, true),
              c.expected)
        << c.name;
  }
}

TEST(manual_reader, read_error_ends_the_manual) {
  fake_host h("one\ntwo\nthree\n");
  h.manual.read_limit = 4;
  h.manual.fail_read_at = 6;
  h.open_manual_file(".", "zelman.txt");
  test_block block;
  manual_reader reader(h, block.get());
  line_buffer line;
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_STREQ(line, "one\n");
  EXPECT_FALSE(reader.read_line(line));
  EXPECT_FALSE(reader.read_star_line(line));
}

// Reads with read_line and read_star_line mixed as `pattern` says (true for
// read_star_line), and describes what each read gave. With `sought`, the
// star lines in which none of its texts occurs are passed over.
using texts = std::vector<const char*>;
chunks read_mixed(const std::string& bytes, std::size_t limit, const std::vector<bool>& pattern,
                  bool pass_over_frames = false, std::size_t block_size = large_manual_block_size,
                  const texts* sought = nullptr) {
  fake_host h(bytes);
  h.manual.read_limit = limit;
  h.open_manual_file(".", "zelman.txt");
  test_block block(block_size);
  manual_reader reader(h, block.get());
  if (pass_over_frames) reader.pass_over_frames();
  const key_filter filter(sought != nullptr ? sought->data() : nullptr,
                          sought != nullptr ? static_cast<int>(sought->size()) : 0);
  if (sought != nullptr) reader.pass_over_star_lines_without(filter);
  chunks result;
  line_buffer line;
  for (const bool star : pattern) {
    const bool got = star ? reader.read_star_line(line) : reader.read_line(line) != 0;
    result.push_back(got ? std::string(line) : std::string("<end>"));
  }
  return result;
}

// A star line has the keyword text of a frame when its third character is
// a star.
bool frame_keywords(const std::string& chunk) {
  return chunk.size() >= 3 && chunk[2] == '*';
}

chunks reference_mixed(const std::string& bytes, const std::vector<bool>& pattern,
                       bool pass_over_frames = false, const texts* sought = nullptr) {
  const chunks all = reference_chunks(bytes);
  const chunks whole = plain_chunk_bytes(bytes);
  // A chunk's bytes after its star, those after a zero byte too.
  const auto unwanted = [&](std::size_t i) {
    if (sought == nullptr) return false;
    for (const char* const text : *sought) {
      if (plain_upper(whole[i]).find(plain_upper(text), 1) != std::string::npos) return false;
    }
    return true;
  };
  chunks result;
  std::size_t next = 0;
  for (const bool star : pattern) {
    while (star && next < all.size() &&
           (all[next].compare(0, 1, "*") != 0 || (pass_over_frames && frame_keywords(all[next])) ||
            unwanted(next))) {
      ++next;
    }
    result.push_back(next < all.size() ? all[next++] : std::string("<end>"));
  }
  return result;
}

TEST(manual_reader, can_pass_over_frame_lines) {
  const std::string frame(40, '*');
  const std::string manual = frame + "\r\n* A * heading\r\n" + frame + "\n**\n*\r**\n*x*\n***";
  const std::vector<bool> stars(6, true);
  EXPECT_EQ(read_mixed(manual, static_cast<std::size_t>(-1), stars, true),
            (chunks{"* A * heading\n", "**\n", "<end>", "<end>", "<end>", "<end>"}));
}

TEST(manual_reader, star_lines_pass_over_the_rest) {
  const std::string long_line = std::string(99, 'x') + "*second chunk\n";
  const std::string manual = "body\n*one\nplain\n\r\r*two\r\n" + long_line + "*\n*";
  const std::vector<bool> stars(8, true);
  EXPECT_EQ(read_mixed(manual, static_cast<std::size_t>(-1), stars),
            (chunks{"*one\n", "*two\n", "*second chunk\n", "*\n", "*", "<end>", "<end>", "<end>"}));
}

// Sets of texts to seek: few, with a line feed, with a star; more bytes than
// are sought alone, so that a table finds them; more texts than are kept.
const std::vector<texts>& sought_choices() {
  static const std::vector<texts> choices = [] {
    std::vector<texts> result = {{"b"}, {"AY", "\n", "b a"}, {"y*", "Yy"}};
    result.push_back({"q", "w", "e", "r", "t", "Ya", "u", "b", "o", "p"});
    texts many(key_filter::texts_held + 3, "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy");
    many.insert(many.end(), {"ab", "B\n", "y*a"});
    result.push_back(many);
    return result;
  }();
  return choices;
}

// The fast reader against the plain one on random manuals full of the bytes
// that matter (stars, CRs, line feeds, zero bytes, Ctrl-Z) and long lines,
// with reads of every size and both kinds of read mixed.
TEST(manual_reader, matches_the_plain_reading_on_random_manuals) {
  std::mt19937 random(20261222);
  const char letters[] = "**\r\n\n\na b\0\x1a";
  const std::string alphabet(letters, sizeof letters - 1);  // the zero byte too
  for (int round = 0; round < 3000; ++round) {
    std::string manual;
    const int size = std::uniform_int_distribution<int>(0, round % 10 == 0 ? 5000 : 400)(random);
    const bool with_ctrl_z = round % 4 == 0;
    while (static_cast<int>(manual.size()) < size) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      if (kind == 0) {
        manual.append(std::uniform_int_distribution<std::size_t>(90, 300)(random), 'y');
      } else {
        char c =
            alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        if (c == '\x1a' && !with_ctrl_z) c = 'z';
        manual += c;
      }
    }
    std::vector<bool> pattern(200);
    for (std::size_t i = 0; i < pattern.size(); ++i)
      pattern[i] = (random() % 3) != 0;
    const std::size_t limit = std::uniform_int_distribution<std::size_t>(1, 700)(random);
    const std::size_t block = round % 3 == 0
                                  ? std::uniform_int_distribution<std::size_t>(1, 300)(random)
                                  : large_manual_block_size;
    const bool frames = round % 2 == 1;
    const texts* const sought =
        round % 4 == 0
            ? nullptr
            : &sought_choices()[static_cast<std::size_t>(round / 4) % sought_choices().size()];
    ASSERT_EQ(read_mixed(manual, limit, pattern, frames, block, sought),
              reference_mixed(manual, pattern, frames, sought))
        << "round " << round << ", reads of " << limit << ", a block of " << block
        << (frames ? ", frames passed over" : "") << (sought != nullptr ? ", texts sought" : "");
  }
}

// Star lines passed over for want of a text, with every block size, so that
// each line's star, the text, a piece of 99, a CR, a Ctrl-Z or a zero byte
// falls at every place against the block's edge.
TEST(manual_reader, passes_over_star_lines_alike_at_every_block_edge) {
  const std::string x98(98, 'x');
  const std::string frame(40, '*');
  const std::vector<std::string> manuals = {
      "*a\n*Zed\n*b\n*zz\n*zap\n*zeZ\n",
      "*a\n*b\n*c\n*Zed\n*d\n*e\nf\n*Z\n",           // lines without the byte before one with it
      std::string(99, 'x') + "*Zed\n*a\n",           // a star piece after 99 characters
      "*" + x98 + "Z\n*a\n*" + x98 + "\n*Z\n",       // a star piece of exactly 99
      "*a\r\r\rZ\r\n*b\r\n\r*\rZ\r\n*c\r\n",         // CRs between star and byte
      "*" + std::string(97, 'x') + "\r\r\rZ\n*a\n",  // CRs at the piece's end
      "*ab\n*a\x1aZ\n*Z\n",                          // a Ctrl-Z before the byte
      std::string("*a\0Z\n*b\n*\0\n*c", 13),         // a zero byte before the byte
      frame + "\r\n* Z *\r\n" + frame + "\r\nbody Z\r\n*\r\n*",
      "*\n*\r\n*\r*",
      // Star lines of 97 to 99 characters with CR LF: the chunk ends at the
      // line feed, or the line feed is a chunk of its own.
      "*" + std::string(96, 'x') + "\r\n*Z\r\n*" + x98 + "Z\r\n*a\r\n*" + x98 + "\r\n*Z\r\n",
      "*" + x98 + "\r\n*" + x98 + "x\r\n*" + x98 + "Z\r\r\n*Z\n",
      // 99 characters without a line feed, and what follows in the next chunk.
      "*" + x98 + "*Z\n*" + x98 + "Z*a\n",
      "*" + x98.substr(1) + "ZE\n*" + x98 + "\n*Z\n",
      // A star inside a chunk, and the next chunk's star right after its
      // 99th character, CRs among them or not.
      "x*" + std::string(97, 'y') + "*Z\n*a\n",
      "x*\r" + std::string(50, 'y') + "\r\r" + std::string(47, 'y') + "*Z\r\n*a\r\n",
      // Long stretches without a line feed before a star.
      std::string(700, 'x') + "\n" + std::string(300, 'y') + "*Z\n" + std::string(1200, 'w') +
          "\r\r*a\n*Z\n",
      std::string(650, '\r') + "*Z\r" + std::string(40, '\0') + "*b\n",
      // Stars inside long lines, with CRs that take no room in the chunk.
      [] {
        std::string line;
        for (int i = 0; i != 40; ++i)
          line += i % 3 == 0 ? "a\r*" : "x**";
        return line + "*Z\r\n" + std::string(250, '*') + "Z\n*" + std::string(97, 'y') +
               "\r\r\r*Z\n";
      }(),
  };
  // Star lines only, and star lines mixed with the lines after them.
  const std::vector<bool> patterns[] = {std::vector<bool>(8, true),
                                        {true, false, true, true, false, true, false, true}};
  for (const std::string& manual : manuals) {
    for (std::size_t block = 1; block <= manual.size() + 1; ++block) {
      for (const bool frames : {false, true}) {
        const std::vector<bool>& stars = patterns[(block + (frames ? 1 : 0)) % 2];
        for (const texts& sought :
             {texts{"Z"}, texts{"ze"}, texts{"\n"}, texts{"Z\n"}, texts{"\r"}, texts{"A\rZ"},
              texts{"AZ"}, sought_choices()[3], sought_choices()[4]}) {
          ASSERT_EQ(read_mixed(manual, static_cast<std::size_t>(-1), stars, frames, block, &sought),
                    reference_mixed(manual, stars, frames, &sought))
              << testing::PrintToString(manual) << ", a block of " << block << ", seeking "
              << testing::PrintToString(std::string(sought[0]))
              << (frames ? ", frames passed over" : "");
        }
      }
    }
  }
}

// `characters` characters without a line feed, '*' at the indices in
// `stars` and 'x' elsewhere, with `crs` CRs before each character whose
// index is a multiple of `cr_every`. A chunk begins at each multiple of 99.
std::string cr_stretch(std::size_t characters, std::size_t cr_every, std::size_t crs,
                       const std::vector<std::size_t>& stars) {
  std::string text;
  for (std::size_t i = 0; i != characters; ++i) {
    if (i % cr_every == 0) text.append(crs, '\r');
    text += std::find(stars.begin(), stars.end(), i) != stars.end() ? '*' : 'x';
  }
  return text;
}

// Long stretches of CR line ends and no line feed, whose chunks are counted
// without looking at each: a chunk that begins with a star, stars just
// before and after a chunk's first character, CRs that put it further, and
// what follows the stretch.
TEST(manual_reader, finds_star_chunks_among_cr_line_ends) {
  const std::size_t c = line_chars;
  const std::string frame(frame_stars, '*');
  struct stretch_case {
    const char* name;
    std::string manual;
  };
  const stretch_case cases[] = {
      {"a CR before each chunk", cr_stretch(2000, 11, 1, {4 * c, 8 * c + 1, 10 * c - 1})},
      {"three CRs before each chunk", cr_stretch(1500, c, 3, {5 * c, 5 * c - 1, 10 * c})},
      {"more CRs than characters", cr_stretch(1200, 2, 5, {3 * c, 6 * c + 1, 9 * c})},
      {"a star far on", cr_stretch(6000, 13, 1, {57 * c})},
      {"stars beside every chunk",
       [&] {
         std::vector<std::size_t> stars;
         for (std::size_t k = 1; k != 20; ++k)
           stars.insert(stars.end(), {k * c - 1, k * c + 1, k * c + 2});
         stars.push_back(20 * c);
         return cr_stretch(2100, 7, 1, stars);
       }()},
      {"frames at chunks",
       [&] {
         std::vector<std::size_t> stars;
         for (std::size_t k = 0; k != 45; ++k)
           stars.insert(stars.end(), {3 * c + k, 7 * c + k + 1, 9 * c + k});
         return cr_stretch(1200, 9, 2, stars) + "\n*Z\n";
       }()},
      {"a CR among a star chunk's first three",
       cr_stretch(700, 100, 1, {c, c + 1, 3 * c, 3 * c + 2})},
      {"inside a chunk first", "ab*cd" + cr_stretch(1500, 6, 1, {4 * c - 5, 9 * c - 6})},
      {"a line feed after it", cr_stretch(700, 5, 1, {6 * c}) + "\n" +
                                   cr_stretch(900, 4, 1, {2 * c, 3 * c + 1}) + "\r\n*a\r\n"},
  };
  const std::vector<bool> patterns[] = {std::vector<bool>(30, true),
                                        {true, false, true, true, false, true, false, true}};
  // Each row to its first difference.
  const auto check = [&](const stretch_case& row) {
    // Blocks that end at every place of the first steps, and the whole.
    std::vector<std::size_t> blocks = {large_manual_block_size};
    for (std::size_t block = 290; block <= 420; ++block)
      blocks.push_back(block);
    for (std::size_t block = 421; block <= row.manual.size(); block += 97)
      blocks.push_back(block);
    for (const std::size_t block : blocks) {
      for (const bool frames : {false, true}) {
        for (const std::vector<bool>& pattern : patterns) {
          ASSERT_EQ(read_mixed(row.manual, static_cast<std::size_t>(-1), pattern, frames, block),
                    reference_mixed(row.manual, pattern, frames))
              << row.name << ", a block of " << block << (frames ? ", frames passed over" : "");
        }
      }
    }
  };
  for (const stretch_case& row : cases)
    check(row);
}

TEST(manual_reader, passes_over_star_lines_for_any_number_of_texts) {
  const std::string manual = "*a\n*b\n*c\n";
  const std::vector<bool> stars(4, true);
  const auto read = [&](const texts& sought) {
    return read_mixed(manual, static_cast<std::size_t>(-1), stars, false, large_manual_block_size,
                      &sought);
  };
  const chunks all = {"*a\n", "*b\n", "*c\n", "<end>"};
  const chunks b_and_c = {"*b\n", "*c\n", "<end>", "<end>"};
  EXPECT_EQ(read({"B", "C", "D"}), b_and_c);
  EXPECT_EQ(read({"B", "C", "D", "E"}), b_and_c);  // eight bytes to seek
  // Every letter but A, so that the bytes are sought through the table.
  std::vector<std::string> letters;
  for (char c = 'B'; c <= 'Z'; ++c)
    letters.emplace_back(1, c);
  texts letter_texts;
  for (const std::string& letter : letters)
    letter_texts.push_back(letter.c_str());
  EXPECT_EQ(read(letter_texts), b_and_c);
  // More texts than are kept, the ones that occur among the last.
  texts many(key_filter::texts_held + 10, "QQ");
  many.push_back("c");
  many.push_back("B");
  EXPECT_EQ(read(many), b_and_c);
  EXPECT_EQ(read({""}), all);  // an empty text occurs everywhere
  EXPECT_EQ(read({"A", ""}), all);
  EXPECT_EQ(read({}), (chunks{"<end>", "<end>", "<end>", "<end>"}));
  // Texts that no chunk after its star can hold: a CR, or too long.
  const std::string too_long(line_chars, 'a');
  EXPECT_EQ(read({"b\rc", too_long.c_str()}), (chunks{"<end>", "<end>", "<end>", "<end>"}));
  // More than eight bytes to seek, and a key whose byte looked for is its
  // last: its pair begins before the first of them, where the line is judged.
  const std::string frame = std::string(frame_stars, '*') + "\n";
  const texts section_keys = {"EZ", "QA", "XA", "JA", "KA"};
  EXPECT_EQ(
      read_mixed(frame + "* EZ * the section\n" + frame + "body\n", static_cast<std::size_t>(-1),
                 {true, true}, true, large_manual_block_size, &section_keys),
      (chunks{"* EZ * the section\n", "<end>"}));
}

// A byte looked for on every line makes the reader seek the texts' pairs
// instead, and CRs that end no line on every line make it seek the bytes
// again: the same star lines either way, at every block size.
TEST(manual_reader, passes_over_star_lines_alike_whether_it_seeks_bytes_or_pairs) {
  std::string manual;
  for (int i = 0; i != 40; ++i)
    manual += "* xx ax xa\r\n";
  manual += "* the bx one\r\n* b\rx\r\n";
  for (int i = 0; i != 40; ++i)
    manual += "* x\rx\r\n";
  manual += "* BX last\n*xb\n*b\r\rx";
  const texts sought = {"bx"};
  const std::vector<bool> stars(8, true);
  for (const std::size_t block : {std::size_t{64}, std::size_t{301}, large_manual_block_size}) {
    EXPECT_EQ(read_mixed(manual, static_cast<std::size_t>(-1), stars, false, block, &sought),
              reference_mixed(manual, stars, false, &sought))
        << "a block of " << block;
  }
}

// Runs of lines as "<N lines>", adjacent runs joined, and, when
// `join_lines`, each whole line read whose chunks hold no star counted in a
// run too.
class line_runs {
 public:
  explicit line_runs(bool join_lines) : join_lines_(join_lines) {}
  void passed(std::size_t lines) { run_ += lines; }
  // A chunk of `size` bytes, a zero byte's among them.
  void chunk(const char* bytes, std::size_t size) {
    line_.emplace_back(bytes, size);
    if (line_.back().back() != '\n') return;
    const bool star = std::any_of(line_.begin(), line_.end(), [](const std::string& c) {
      return c.find('*') != std::string::npos;
    });
    if (join_lines_ && !star) {
      ++run_;
    } else {
      end_run();
      result_.insert(result_.end(), line_.begin(), line_.end());
    }
    line_.clear();
  }
  chunks result() {
    end_run();
    result_.insert(result_.end(), line_.begin(), line_.end());
    line_.clear();
    return result_;
  }

 private:
  void end_run() {
    if (run_ != 0) result_.push_back("<" + std::to_string(run_) + " lines>");
    run_ = 0;
  }
  bool join_lines_;
  std::size_t run_ = 0;
  chunks line_;  // the chunks of the line read now
  chunks result_;
};

// Reads `bytes` through a block of `block_size`, passing over the lines
// without a star at each line's start.
chunks read_passing_lines(const std::string& bytes, std::size_t block_size, bool join_lines) {
  fake_host h(bytes);
  h.open_manual_file(".", "zelman.txt");
  test_block block(block_size);
  manual_reader reader(h, block.get());
  line_runs runs(join_lines);
  line_buffer line;
  bool line_start = true;
  for (;;) {
    if (line_start) runs.passed(reader.pass_over_lines_without_star());
    const std::size_t size = reader.read_line(line);
    if (size == 0) return runs.result();
    runs.chunk(line, size);
    line_start = line[size - 1] == '\n';
  }
}

// With every block size, so that each star, line feed, CR, zero byte and
// Ctrl-Z falls at every place against the block's edge: the reader passes
// over whole lines that hold no star, and nothing else. A line that runs
// into the next block is read in chunks instead; in a block that holds the
// whole manual, every such line is passed over.
TEST(manual_reader, passes_over_lines_without_star_at_every_block_edge) {
  const std::string x98(98, 'x');
  const std::vector<std::string> manuals = {
      "one\ntwo\n*three\nfour\n  * five\nsix\nseven",
      "a\r\nb\r\n\r\n\r*c\r\nd\r\n\r\n",             // CR LF, and a CR before a star
      x98 + "\n" + x98 + "x\n" + x98 + "xy*z\nq\n",  // 98, 99, and a piece that begins with '*'
      x98 + "\r\r\n" + x98 + "x\r\n",                // CRs that take no room in a chunk
      std::string(250, 'w') + "*\nend\n",            // a long line's star in its third piece
      std::string("z\0*\nz\n\0\n*\n", 10),           // stars after zero bytes
      "a\nb\x1a*c\nd\n",                             // the text ends at a Ctrl-Z
      "\n\n\n*\n\n",
  };
  for (const std::string& manual : manuals) {
    line_runs plain(true);
    for (const std::string& c : plain_chunk_bytes(manual))
      plain.chunk(c.data(), c.size());
    const chunks expected = plain.result();
    EXPECT_EQ(read_passing_lines(manual, manual.size() + 1, false), expected)
        << testing::PrintToString(manual);
    for (std::size_t block = 1; block <= manual.size() + 1; ++block) {
      ASSERT_EQ(read_passing_lines(manual, block, true), expected)
          << testing::PrintToString(manual) << ", a block of " << block;
    }
  }
}

TEST(frame_line, needs_forty_stars) {
  EXPECT_FALSE(is_frame_line(std::string(39, '*').c_str()));
  EXPECT_FALSE(is_frame_line((std::string(39, '*') + "\n").c_str()));
  EXPECT_TRUE(is_frame_line(std::string(40, '*').c_str()));
  EXPECT_TRUE(is_frame_line((std::string(40, '*') + " any text\n").c_str()));
  EXPECT_FALSE(is_frame_line(("x" + std::string(40, '*')).c_str()));
}

TEST(upcase_in_place, folds_only_ascii_letters) {
  char text[] = "az AZ `{@[ \x80\xe4\xff 09*";
  upcase_in_place(text);
  EXPECT_STREQ(text, "AZ AZ `{@[ \x80\xe4\xff 09*");
}

struct keyword_case {
  std::string line;
  std::string shown;
  std::string keywords;
};

TEST(keyword_text, follows_the_heading_rules) {
  const std::string frame(40, '*');
  const std::vector<keyword_case> cases = {
      {"* Open Close * Opening and closing files\n", "* Open Close * Opening and closing files\n",
       "* OPEN CLOSE *"},
      {"*Open * Files\n", "* pen * Files\n", "* PEN *"},
      {"* Notes on printing\n", "* Notes on printing\n", "* NOTES ON PRINTING\n"},
      {frame + "\n", "* " + frame.substr(2) + "\n", "* *"},
      {"**\n", "* \n", "* \n"},
      {"*\n", "* ", "* "},  // the line feed goes and the next text joins the row
      {"*", "*", "*"},      // a lone star at the end has no second character
      {"*x*y*\n", "* *y*\n", "* *"},
  };
  for (const keyword_case& c : cases) {
    line_buffer line;
    line_buffer keywords;
    std::snprintf(line, sizeof line, "%s", c.line.c_str());
    make_keyword_text(line, keywords);
    EXPECT_EQ(std::string(line), c.shown) << c.line;
    EXPECT_EQ(std::string(keywords), c.keywords) << c.line;
  }
}

TEST(keyword_text, lone_star_keeps_what_follows_its_zero_unseen) {
  line_buffer line = "*";
  line[2] = 'X';  // stale bytes of an earlier, longer line
  line_buffer keywords;
  make_keyword_text(line, keywords);
  EXPECT_STREQ(line, "*");
  EXPECT_STREQ(keywords, "*");
}

}  // namespace
