// The checker held to its word on random manuals: for each, zelman's own
// lookup runs in memory for every key the checker lists and every word of
// every heading, and every claim the checker makes, a clean verdict
// included, must hold.
#include "check_claims.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Builds manuals of boxes and bodies from the lines authors write, right
// and wrong, so that most are close to clean and the rest go wrong in one
// or two places.
class manual_maker {
 public:
  explicit manual_maker(unsigned seed) : random_(seed) {}

  std::string make() {
    std::string manual;
    if (chance(20)) manual += "\xef\xbb\xbf";
    if (chance(10)) manual += pick({"A preface.\n", "* note before the box\n", "\n"});
    const int sections = 1 + below(4);
    for (int s = 0; s < sections; ++s) {
      const std::string frame = chance(12) ? odd_frame() : std::string(frame_stars, '*');
      manual += (chance(8) ? odd_frame() : frame) + "\n";
      manual += heading() + "\n";
      if (chance(6)) manual += heading() + "\n";
      if (!chance(5)) manual += frame + "\n";
      const int lines = below(5);
      for (int l = 0; l < lines; ++l)
        manual += body_line() + "\n";
    }
    if (chance(8)) manual += std::string(frame_stars, '*') + "\n";
    if (chance(6)) manual.pop_back();  // no line end at the end
    if (chance(10)) manual += pick({"\x1a", "\x1a\r\n", "\x1a\nmore\n"});
    if (chance(6)) manual = cr_lf(manual);
    return manual;
  }

 private:
  bool chance(int one_in) { return below(one_in) == 0; }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string pick(const std::vector<std::string>& choices) {
    return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
  }

  std::string word() {
    if (chance(12)) {
      return pick({"CAF\x82", "caf\xc3\xa9", "B*TREE", "*.BAK", "\x1b[1mBOLD\x1b[0m", "a\001b",
                   "KEY", "KEYS"});
    }
    return pick({"OPEN", "REOPEN", "close", "Copy", "PEN", "x", "INDEX"});
  }

  std::string odd_frame() {
    return pick({std::string(frame_stars - 1, '*'), std::string(frame_stars + 1, '*'),
                 std::string(frame_stars, '*') + " Chapter 2", std::string(25, '*'),
                 " " + std::string(frame_stars, '*'), std::string(100, '*'),
                 std::string(20, '*') + " " + std::string(20, '*'), std::string(12, '*')});
  }

  std::string heading() {
    if (chance(10)) {
      return pick({"*", "* * Title", "*\t\t* Title", "*** IMPORTANT ***", "*Note: read this",
                   "* NOTES ON PRINTING", "* A *B", "* OPEN* Files", "*  *"});
    }
    std::string keywords = word();
    for (int n = below(3); n > 0; --n)
      keywords += (chance(8) ? "\t" : " ") + word();
    return "* " + keywords + " *" + pick({" Title", "", "\tTabbed", " A title, with * in it"});
  }

  std::string body_line() {
    if (!chance(4)) return pick({"Body text of the section.", "", "\t" + word() + "\t" + word()});
    switch (below(12)) {
      case 0:
        return "*starred body line";
      case 1:
        return std::string(frame_stars, '*') + pick({"", " and text"});
      case 2:
        return std::string(static_cast<std::size_t>(75 + below(180)), 'y');
      case 3:
        return std::string(11, '\t') + std::string(49, 'z');
      case 4:
        return std::string("text") + '\0' + "hidden";
      case 5:
        return std::string(static_cast<std::size_t>(78 + below(6)), 'w') + '\0' + "after";
      case 6:
        return pick({"a \x01 glyph", std::string(85, 'g') + "\x01", "colour \x1b[1mbold\x1b[0m",
                     "ends in Esc \x1b", "Esc \x1b here"});
      case 7:
        return std::string(static_cast<std::size_t>(20 + below(20)), '*') + pick({"", " text"});
      case 8:
        return pick({std::string(80, 'x'), std::string(line_chars, 'c') + "* PIECE * t",
                     std::string(72, 'x') + "\t",
                     "A long body line of words that runs on past the edge of the screen at "
                     "column eighty " +
                         word(),
                     std::string(line_chars, '*') + "* ONE *" + std::string(92, 'x') + "* TWO *",
                     "a CR\rinside", "\x1b[1m* not a heading\x1b[0m",
                     "*coroutine function*.\n*coroutine* object.", "caf\x82 x\x1b",
                     "\t\t\t" + std::string(50, 'a') + "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4",
                     "a C1 \xc2\x85 character",
                     // Rows that end early or late: codes, a bell and a
                     // backspace in the first 80 bytes, TABs to column 80
                     // and 81, CP437 that begins with a byte of 80h to BFh.
                     "\x1b[1mbold\x1b[0m " + std::string(67, 'w'),
                     std::string(8, '\a') + std::string(64, 'x') + "\ty",
                     std::string(72, 'x') + "\t", std::string(72, 'x') + "\ty",
                     "a\b" + std::string(97, 'x'), "\x9a ber", "Gr\x81\xe1\x65",
                     "\x1b[31m" + std::string(85, 'r')});
      case 9:
        return "\t" + word() + "\t" + word();
      default:
        return "Body text of the section about " + word() + ".";
    }
  }

  static std::string cr_lf(const std::string& lf) {
    std::string out;
    for (const char c : lf)
      out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  }

  std::mt19937 random_;
};

// A section as a line of text, with its keywords.
std::vector<std::string> listed(const std::vector<section_entry>& sections) {
  std::vector<std::string> lines;
  for (const section_entry& s : sections) {
    std::string line = section_place(s) + " " + s.keyword_text + " | " + s.title + " |";
    for (const std::string& word : s.keywords)
      line += " " + word;
    lines.push_back(line);
  }
  return lines;
}

TEST(check_claims, hold_on_random_manuals) {
  manual_maker maker(20261223);
  int clean = 0;
  int repaired = 0;
  for (int n = 0; n < 1500; ++n) {
    const std::string manual = maker.make();
    if (check_manual_text(manual).findings.empty()) ++clean;
    // --keys and --list take the sections from a pass of their own.
    memory_manual source(manual);
    ASSERT_EQ(listed(manual_sections(source)), listed(check_manual_text(manual).sections))
        << "manual " << n << ": '" << check_claims::printable(manual) << "'";
    const std::string broken = check_claims::broken_claim(manual);
    ASSERT_EQ(broken, "") << "manual " << n << ": '" << check_claims::printable(manual) << "'";
    if (has_repair(check_manual_text(manual).findings)) ++repaired;
    ASSERT_EQ(check_claims::broken_repair(manual), "")
        << "manual " << n << ": '" << check_claims::printable(manual) << "'";
  }
  // The repairs must be put to the test too.
  EXPECT_GT(repaired, 100);
  // The clean verdict must be put to the test too.
  EXPECT_GT(clean, 50);
}

// Star lines in pieces of one long line, among zero bytes and control
// bytes, as the fuzzer once found them.
TEST(check_claims, hold_on_star_lines_in_pieces_of_one_line) {
  const std::string manual(
      "\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a"
      "\x0a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x01\x00\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x01\x2a"
      "\x2a\x2b\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1"
      "\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1"
      "\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1"
      "\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\x66\x66\x66"
      "\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66"
      "\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66"
      "\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x66\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a"
      "\x2a\x2a\x2a\x2a\x2a\x9b\x9b\x9b\x9b\x9b\x00\xff\xff\xff\xff\x2a\x2a\x02\x2a\x2a"
      "\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a"
      "\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x00\xff\xff\x60\x20\x00\x08\x05\x36\xd5\xae\x01\x00"
      "\x00\x61\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a"
      "\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x9b\x9b\x9b\x9b\x9b\x00\xff\xff\xff\xff\x2a\x2a\x02",
      320);
  ASSERT_EQ(manual.size(), 320u);
  EXPECT_EQ(check_claims::broken_claim(manual), "");
}

// Manuals whose repairs broke --fix's word once, or would: a heading cut
// short by a Ctrl-Z, whose frame line goes before it; a byte order mark
// before a star line, which would take keys once it is gone; a frame line
// under a heading that another heading's keys show as its frame; a blank
// line before a frame line that is a heading's top one.
TEST(check_claims, hold_for_fix_where_repairs_once_broke_them) {
  const std::string f(frame_stars, '*');
  const std::vector<std::string> manuals = {
      f + "\n* ONE * t\x1a"
          "after it\n",
      "\xef\xbb\xbf* note before the box\n" + f + "\n* x ONE * t\n" + f + "\nBody\n",
      f + "\n* OPEN * t\n* PEN *\nText\nclose\n" + f + "\n",
      f + "\n* OPEN close *\n\n" + f + "\n* close *\nwords\n",
  };
  // A box whose TAB after the star --fix repairs, so that --fix runs on each.
  const std::string tab_box = f + "\n*\tTAB * t\n" + f + "\nBody\n";
  for (const std::string& before_tab_box : manuals) {
    const std::string manual = before_tab_box + tab_box;
    EXPECT_TRUE(has_repair(check_manual_text(manual).findings)) << check_claims::printable(manual);
    EXPECT_EQ(check_claims::broken_repair(manual), "") << check_claims::printable(manual);
  }
}

// The manuals the checker got wrong once, each held to its word.
TEST(check_claims, hold_on_the_cases_that_once_broke_them) {
  const std::string f(frame_stars, '*');
  const std::vector<std::string> manuals = {
      f + "\n* OPEN * Opening files\n" + f,
      f + "\n* OPEN * Opening files\n" + f + "\x1a\r\n",
      std::string(frame_stars + 1, '*') + "\n* OPEN * t\n" + f + "\nBody.\n",
      f + " Chapter 2\n* OPEN * t\n" + f + "\nBody.\n",
      f + "\n* OPEN * t\n" + f + "\nBody.\n" + f + "\n\n",
      f + "\n* OPEN * t\n" + f + "\nBody.\n" + f + "\n",
      f + "\n* COPY *.BAK B*TREE INDEX * Copying\n" + f + "\nBody.\n",
      f + "\n* OPEN * t\n" + f + "\n*starred body line\nNext.\n",
      f + "\n* OPEN * t\n" + f + "\n" + std::string(11, '\t') + std::string(49, 'z') + "\n",
      f + "\n* OPEN * t\n" + f + "\n" + std::string(39, '*') + " text\n",
      f + "\n* OPEN * t\n" + f + "\n* CLOSE * u\n" + f + "\nBody.\n",
      f + "\n* OPEN * t\n* CLOSE * u\n" + f + "\nBody.\n",
      // A byte order mark, and top frames that are none.
      "\xef\xbb\xbf" + f + "\r\n* OPEN * Opening files\r\n" + f + "\r\nbody\r\n",
      std::string(20, '*') + " " + std::string(20, '*') + "\n* OPEN * t\n" + f + "\nbody\n",
      std::string(12, '*') + "\n* OPEN * t\n" + f + "\nbody\n",
      // A heading without keywords, whole or the second piece of a frame.
      f + "\n* OPEN * t\n" + f + "\nbody\n" + std::string(100, '*') + "\n* CLOSE * u\n" + f +
          "\nbody\n",
      f + "\n*\n* CLOSE * u\n" + f + "\nbody\n",
      f + "\n* OPEN * t\n*\n" + f + "\nbody\n",
      f + "\n*\n" + f,
      // A second heading whose keyword the first holds, and one it does not.
      f + "\n* KEYS * Keys\n* KEY * Key\n" + f + "\nbody\n",
      f + "\n* KEYS * Keys\n* LOCK KEY * Key\n" + f + "\nbody\n",
      // Starred body lines, the first taking the second for its frame.
      f + "\n* A * first\n" + f + "\nbody\n*coroutine function*.\n*coroutine* object.\nmore\n",
      // A heading with no frame above it, in the body of a section.
      f + "\n* KEYS * t\n" + f + "\nbody\n* KEY * u\n" + f + "\nmore\n",
  };
  for (const std::string& manual : manuals) {
    ASSERT_EQ(check_claims::broken_claim(manual), "") << check_claims::printable(manual);
    // Every one of them surprises its author somewhere.
    EXPECT_FALSE(check_manual_text(manual).findings.empty()) << check_claims::printable(manual);
  }
}

// A section whose body is a list of star lines, as an author writes a
// bullet list: every star line follows the sections being shown at it, and
// what the checker keeps of them stays bounded however many there are.
std::string bullet_manual(int bullets) {
  const std::string f(frame_stars, '*');
  std::string manual = f + "\n* NOTES * my notes\n" + f + "\nThings to remember:\n";
  for (int n = 1; n <= bullets; ++n)
    manual += "* item number " + std::to_string(n) + " of the list\n";
  return manual;
}

TEST(check_claims, hold_on_runs_of_star_lines) {
  const std::string f(frame_stars, '*');
  std::string abc;
  for (int n = 0; n < 9; ++n)
    abc += "* a\n* b\n* c\n";
  std::string breaks;
  for (int n = 0; n < 10; ++n)
    breaks += "*EN\n* \\\n*SE\n";
  breaks += std::string(20, '*') + std::string("\0\n* R", 5);
  // Past the star lines the checker keeps, a key one it let go of holds
  // is no longer promised, and every claim still holds.
  std::string repeats = f + "\n* NOTES * n\n" + f + "\n";
  for (int n = 0; n < 45; ++n)
    repeats += "* word" + std::to_string(n % 7) + " and" + std::to_string(n) + "\n";
  repeats += f + "\n* word3 and99 * last\n" + f + "\nbody\n";
  for (const std::string& manual : {bullet_manual(24), abc, breaks, repeats}) {
    EXPECT_EQ(check_claims::broken_claim(manual), "") << check_claims::printable(manual);
  }
}

TEST(check_claims, take_bounded_time_on_thousands_of_star_lines) {
  const std::string manual = bullet_manual(2000);
  const manual_report report = check_manual_text(manual);
  std::size_t outside = 0;
  for (const finding& f : report.findings)
    outside += f.kind == finding_kind::star_outside_box ? 1 : 0;
  EXPECT_EQ(outside, 2000u);
  ASSERT_EQ(report.sections.size(), 1u);
  EXPECT_EQ(report.sections[0].keywords, std::vector<std::string>{"NOTES"});
  memory_manual source(manual);
  EXPECT_EQ(listed(manual_sections(source)), listed(report.sections));
}

}  // namespace

// Manuals zelman shows as written, which the checker once found fault with.
TEST(check_claims, hold_on_clean_cases_that_once_had_findings) {
  const std::string f(frame_stars, '*');
  const std::vector<std::string> manuals = {
      // An Esc the end cuts off, in a line drawn in code page 437.
      f + "\n* OPEN * t\n" + f + "\ncaf\x82 x\x1b",
      // A keyword with a colour code: the other keyword finds the section.
      f + "\n* \x1b[1mOPEN\x1b[0m CLOSE * t\n" + f + "\nbody\n",
      // UTF-8 text after TABs whose bytes reach column 79: a byte is a
      // column on every screen, as on DOS.
      f + "\n* OPEN * t\n" + f + "\n\t\t\t" + std::string(45, 'a') +
          "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\n",
  };
  for (const std::string& manual : manuals) {
    EXPECT_EQ(check_claims::broken_claim(manual), "") << check_claims::printable(manual);
    EXPECT_EQ(check_manual_text(manual).findings.size(), 0u) << check_claims::printable(manual);
  }
}
