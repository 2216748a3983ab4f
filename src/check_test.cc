// Tests of the checker on manuals in memory: what the golden cases cannot
// show in a small file.
#include "check.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Runs of short plain lines are passed over many at a time; a line that
// breaks the run is found at its own line wherever it stands among the
// reader's steps, after lines of every length up to 80 bytes, with either
// line end, and a CR last before the step's end.
TEST(check, finds_the_line_that_ends_a_run_of_text_lines) {
  const struct {
    std::string line;
    const char* kind;
  } breaks[] = {
      {"bad \x01 byte", "control-glyph"},
      {"del \x7f", "control-glyph"},
      {std::string(81, 'w'), "long-line"},
      {"* bullet", "star-outside-box"},
      {std::string("zero \0 byte", 11), "zero-byte"},
      {"\t" + std::string(72, 'y'), "tab-overflow"},
  };
  for (const auto& b : breaks) {
    for (const char* end : {"\n", "\r\n"}) {
      for (std::size_t shift = 0; shift != 70; ++shift) {
        std::string manual = box("RUN");
        std::size_t line = 4;
        // Lines of 1 to 80 bytes, then one that moves the break by `shift`.
        for (std::size_t n = 1; n <= 80; n += 13, ++line)
          manual += std::string(n, 'a') + end;
        manual += "b" + std::string(shift, 'c') + end;
        for (std::size_t n = 0; n != 6; ++n, ++line)
          manual += "plain text" + std::string(end);
        ++line;
        manual += b.line + end + "after it\n";
        const manual_report report = check_manual_text(manual);
        ASSERT_FALSE(report.findings.empty()) << b.kind << shift;
        const finding& f = report.findings.back();
        EXPECT_EQ(info_of(f.kind).name, std::string(b.kind)) << shift;
        EXPECT_EQ(f.line, line) << b.kind << " " << shift;
      }
    }
  }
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

// Each kind's messages come from its forms in the table: every kind has
// one, and a form's slots run from {1} with none left out, so that each
// fact a judge hands over has its place; the facts are put in as given.
TEST(check, builds_messages_from_the_forms_of_the_table) {
  for (std::size_t k = 0; k < finding_kind_count; ++k) {
    const finding_kind_info& kind = finding_kinds[k];
    ASSERT_NE(kind.forms[0], nullptr) << kind.name;
    for (const char* form : kind.forms) {
      if (form == nullptr) continue;
      const std::string text = form;
      std::size_t slots = 0;
      while (text.find("{" + std::to_string(slots + 1) + "}") != std::string::npos)
        ++slots;
      for (std::size_t n = slots + 1; n <= 9; ++n)
        EXPECT_EQ(text.find("{" + std::to_string(n) + "}"), std::string::npos) << form;
    }
  }
  EXPECT_EQ(message_of(finding_kind::near_frame, 1, {"line", "41", "40"}),
            "line of 41 stars with blanks among them is no frame line (that takes 40 in a "
            "row): zelman ends no section at it, and tests it as a heading");
  EXPECT_EQ(message_of(finding_kind::star_in_word, 0, {"a*b", "* A*"}),
            "star inside 'a*b' ends the keyword text: zelman matches keys against '* A*' alone, "
            "not the words after that star");
}

// The rows a body line fills, at each edge of the screen's 80 columns: a
// line of fewer than 80 bytes shows its line end, one of 80 or more ends
// with the screen's wrap, so what its bytes fill decides where the next
// line begins. Each row names the kinds found on the line, in order.
TEST(check, judges_the_rows_a_line_fills_at_each_edge) {
  const std::string x71(71, 'x');
  const std::string x72(72, 'x');
  const struct {
    std::string line;
    std::vector<std::string> kinds;
  } rows[] = {
      {x71 + "\t", {}},                                           // to column 72
      {x72 + "\t", {"tab-overflow"}},                             // to column 80: an empty row
      {std::string(78, 'x') + "\t", {"tab-overflow"}},            // from 78 to 80
      {x72 + "\ty", {"tab-overflow"}},                            // to column 81
      {"\t" + x72, {"tab-overflow"}},                             // 73 bytes to column 80
      {"\t" + std::string(71, 'x'), {}},                          // to column 79
      {std::string(8, '\a') + std::string(64, 'x') + "\ty", {}},  // bells take no column
      {std::string(79, 'x'), {}},
      {std::string(80, 'x'), {}},             // the wrap ends it
      {std::string(81, 'x'), {"long-line"}},  // cut, and the wrap ends it
      {"\a" + std::string(79, 'x'), {"next-line-runs-on"}},
      {"\a" + std::string(78, 'x'), {}},                          // 79 bytes: its line end shows
      {"\x1b[1m" + std::string(76, 'x'), {"next-line-runs-on"}},  // 80 bytes, 76 columns
      {"\x1b[1m" + std::string(75, 'x'), {}},                     // 79 bytes
      {std::string(80, 'x') + "\x1b[0m", {"long-line"}},          // a code past the 80th byte
      {"\b" + std::string(79, 'x'), {"next-line-runs-on"}},       // BS at column 0 stays
      {"a\b" + std::string(78, 'x'), {"next-line-runs-on"}},
      {"\t" + std::string(79, 'x'), {"tab-overflow", "next-line-runs-on"}},  // 87 columns
      // 150 columns: the next line begins at column 70 of the second row.
      {std::string(10, '\t') + std::string(70, 'x'), {"tab-overflow", "next-line-runs-on"}},
      {std::string(10, '\t') + std::string(80, 'x'),
       {"tab-overflow", "next-line-runs-on", "long-line"}},
      {std::string(20, '\t'), {"tab-overflow"}},  // 160 columns exactly: two rows
      // UTF-8 text: a byte a column on every screen, as on DOS, so 40
      // characters of two bytes fill the row and the wrap ends it.
      {[] {
         std::string a;
         for (int n = 0; n < 40; ++n)
           a += "\xc3\xa4";
         return a;
       }(),
       {}},
  };
  for (const auto& row : rows) {
    const manual_report report = check_manual_text(box("ROWS") + row.line + "\nnext\n");
    std::vector<std::string> kinds;
    for (const finding& f : report.findings) {
      if (f.line == 4) kinds.emplace_back(info_of(f.kind).name);
    }
    EXPECT_EQ(kinds, row.kinds) << row.line;
  }
}

// A finding's column as an editor shows it, and in bytes: a TAB to the
// next multiple of 8, a UTF-8 character one column, a wide one two, and the
// column of a long line's cut counted through its TABs.
TEST(check, counts_display_columns_as_editors_do) {
  const struct {
    std::string line;
    finding_kind kind;
    std::size_t byte;
    std::size_t display;
  } rows[] = {
      {"\tx\x01", finding_kind::control_glyph, 3, 10},
      {"x\tx\x01", finding_kind::control_glyph, 4, 10},
      {"\xc3\xa4\x01", finding_kind::control_glyph, 3, 2},
      {"\xe6\x97\xa5\x01", finding_kind::control_glyph, 4, 3},  // a wide character
      {"\t" + std::string(85, 'x'), finding_kind::long_line, 81, 88},
      {std::string(85, 'x'), finding_kind::long_line, 81, 81},
  };
  for (const auto& row : rows) {
    const manual_report report = check_manual_text(box("COLUMNS") + row.line + "\n");
    const auto f = std::find_if(report.findings.begin(), report.findings.end(),
                                [&](const finding& g) { return g.kind == row.kind; });
    ASSERT_NE(f, report.findings.end()) << row.line;
    EXPECT_EQ(format_finding("m", *f, column_unit::byte)
                  .rfind("m:4:" + std::to_string(row.byte) + ":", 0),
              0u)
        << row.line;
    EXPECT_EQ(format_finding("m", *f, column_unit::display)
                  .rfind("m:4:" + std::to_string(row.display) + ":", 0),
              0u)
        << row.line;
  }
}

// Each finding is one line: the place, the severity, the message, the
// kind's advice and its name.
TEST(check, formats_a_finding_with_column_advice_and_kind) {
  EXPECT_EQ(format_finding("m.txt", {4, 81, finding_kind::long_line, "line of 85 bytes"}),
            "m.txt:4:81: warning: line of 85 bytes; break the line within 80 bytes [long-line]\n");
  EXPECT_EQ(format_finding("m.txt", {0, 0, finding_kind::no_section, "no \x1b section"}),
            "m.txt:1: error: no \\x1b section; begin each section with a frame line of 40 stars, a "
            "heading line and a frame line [no-section]\n");
  for (std::size_t k = 0; k < finding_kind_count; ++k)
    EXPECT_EQ(static_cast<std::size_t>(finding_kinds[k].kind), k) << finding_kinds[k].name;
}

}  // namespace
