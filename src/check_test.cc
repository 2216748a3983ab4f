// Tests of the checker on manuals in memory: what the golden cases cannot
// show in a small file.
#include "check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "manual.h"

namespace {

const std::string frame(40, '*');

std::string box(const std::string& keywords) {
  return frame + "\n* " + keywords + " * Title\n" + frame + "\n";
}

std::vector<std::string> lines_named(const manual_report& report) {
  std::vector<std::string> named;
  for (const finding& f : report.findings)
    named.push_back(std::to_string(f.line) + ": " + f.text);
  return named;
}

// The checker's reader takes the manual in blocks of
// large_manual_block_size; line numbers and the pieces of a long line come
// out the same on both sides of a block's edge.
TEST(check, counts_lines_across_the_readers_blocks) {
  std::string manual = box("ONE");
  const std::string body = "A body line of some length, as manuals have them.\n";
  std::size_t lines = 3;
  while (manual.size() < large_manual_block_size - 120) {
    manual += body;
    ++lines;
  }
  // A line of 250 characters across the block's edge, then a stray bullet.
  manual += std::string(250, 'x') + "\n* bullet\n";
  const manual_report report = check_manual_text(manual);
  ASSERT_EQ(report.findings.size(), 2u);
  EXPECT_EQ(report.findings[0].line, lines + 1);
  EXPECT_EQ(report.findings[0].text,
            "line of 250 bytes: zelman reads it as 3 lines of at most 99 bytes and cuts each to 80 "
            "columns, so bytes 81 to 99 and 180 to 198 never show");
  EXPECT_EQ(report.findings[1].line, lines + 2);
}

// CRs are dropped wherever they stand, so they move no line and no column.
TEST(check, reads_cr_lf_as_lf) {
  const std::vector<std::string> manuals = {
      box("ONE") + std::string(85, 'y') + "\n* bullet\nText\x01.\n",
      box("ONE") + std::string(99, 'c') + "*x\n" + frame + "\nLost.\n",
      frame + "\n*Open * x\nBody\n" + frame + "\n* LAST * y\n",
      "Preface\n" + box("ONE") + "Body\x1aMore\n",
  };
  for (const std::string& lf : manuals) {
    std::string cr_lf;
    for (const char c : lf)
      cr_lf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(lines_named(check_manual_text(cr_lf)), lines_named(check_manual_text(lf))) << lf;
    EXPECT_FALSE(check_manual_text(lf).findings.empty()) << lf;
  }
}

TEST(check, keeps_file_order_with_the_manual_as_a_whole_last) {
  const std::string line_two = std::string(
                                   "a\x01"
                                   "b") +
                               '\0' + std::string(85, 'z') + "\n";
  const manual_report report = check_manual_text("Text.\n" + line_two);
  std::vector<std::string> order;
  for (const finding& f : report.findings)
    order.push_back(std::to_string(f.line) + ":" + std::to_string(f.column));
  // Within a line, by the character each is about.
  EXPECT_EQ(order, (std::vector<std::string>{"1:1", "2:2", "2:4", "2:81", "0:0"}));
  EXPECT_TRUE(info_of(report.findings.back().kind).error);
}

// zelman-check(1) lists every kind of finding, in the table's order, with
// its severity and the table's own advice.
TEST(check, manual_page_lists_every_kind) {
  std::ifstream page(ZELMAN_CHECK_MAN_PAGE);
  ASSERT_TRUE(page) << ZELMAN_CHECK_MAN_PAGE;
  // Each entry of the list of findings, its source lines joined by spaces.
  std::vector<std::string> items;
  bool in_list = false;
  for (std::string line; std::getline(page, line);) {
    if (line == ".Ss Findings") in_list = true;
    if (!in_list) continue;
    if (line == ".El") break;
    if (line.rfind(".It Cm ", 0) == 0) {
      items.push_back(line.substr(7));
    } else if (!items.empty()) {
      items.back() += " " + line;
    }
  }
  ASSERT_EQ(items.size(), finding_kind_count);
  for (std::size_t k = 0; k < finding_kind_count; ++k) {
    const finding_kind_info& kind = finding_kinds[k];
    const std::string head = std::string(kind.name) + (kind.error ? " Pq error " : " ");
    EXPECT_EQ(items[k].substr(0, head.size()), head) << items[k];
    EXPECT_NE(items[k].find(std::string("What to change: ") + kind.advice + "."), std::string::npos)
        << kind.name;
  }
}

// Each finding is one line: the place, the severity, the message, the
// kind's advice and its name.
TEST(check, formats_a_finding_with_column_advice_and_kind) {
  EXPECT_EQ(format_finding("m.txt", {4, 81, finding_kind::long_line, "line of 85 bytes"}),
            "m.txt:4:81: warning: line of 85 bytes; break the line within 80 bytes [long-line]\n");
  EXPECT_EQ(format_finding("m.txt", {0, 0, finding_kind::no_section, "no \x1b section"}),
            "m.txt: error: no \\x1b section; begin each section with a frame line of 40 stars, a "
            "heading line and a frame line [no-section]\n");
  for (std::size_t k = 0; k < finding_kind_count; ++k)
    EXPECT_EQ(static_cast<std::size_t>(finding_kinds[k].kind), k) << finding_kinds[k].name;
}

}  // namespace
