// Fuzzes the manual checker: the whole input is a manual, and what must hold
// for any manual is checked, every claim of the checker held against
// zelman's own lookup among it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "check_claims.h"

namespace {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string manual(reinterpret_cast<const char*>(data), size);
  const manual_report report = check_manual_text(manual);

  // The lines of the file: every line feed ends one, and bytes after the
  // last make one more.
  const auto line_feeds = static_cast<std::size_t>(std::count(manual.begin(), manual.end(), '\n'));
  const std::size_t lines = line_feeds + (!manual.empty() && manual.back() != '\n' ? 1 : 0);

  std::size_t last_line = 1;
  bool whole_seen = false;
  for (const finding& f : report.findings) {
    if (f.line == 0) {
      whole_seen = true;
      continue;
    }
    check(!whole_seen, "the findings on the manual as a whole come last");
    check(f.line <= lines, "every line a finding names exists");
    check(f.line >= last_line, "findings are in file order");
    last_line = f.line;
    const std::string line = format_finding("m", f);
    check(line.find('\n') == line.size() - 1, "a finding is one line");
  }
  // A manual is said to have no section only where no key shows anything,
  // which the claims below hold.
  check(!whole_seen || report.sections.empty(), "a manual said to have no section lists none");
  memory_manual source(manual);
  const std::vector<section_entry> sections = manual_sections(source);
  check(sections.size() == report.sections.size() &&
            std::equal(sections.begin(), sections.end(), report.sections.begin(),
                       [](const section_entry& a, const section_entry& b) {
                         return a.line == b.line && a.column == b.column &&
                                a.keyword_text == b.keyword_text && a.title == b.title &&
                                a.keywords == b.keywords;
                       }),
        "--keys and --list find the sections the check finds");
  std::size_t last_line_of_section = 0;
  std::size_t last_column = 0;
  for (const section_entry& s : report.sections) {
    // Two headings may stand in pieces of one long line, told apart by
    // their columns.
    check((s.line > last_line_of_section ||
           (s.line == last_line_of_section && s.column > last_column)) &&
              s.line <= lines,
          "sections stand in order on lines that exist");
    last_line_of_section = s.line;
    last_column = s.column;
    check(s.keyword_text.find('\n') == std::string::npos && s.title.find('\n') == std::string::npos,
          "a section is listed on one line");
  }
  for (const std::string& key : unique_keywords(report.sections)) {
    check(!key.empty() && key.find_first_of(" \t\n") == std::string::npos, "a keyword is one word");
  }
  const std::string broken = check_claims::broken_claim(manual);
  if (!broken.empty()) {
    std::fprintf(stderr, "claim broken: %s\n", broken.c_str());
    std::abort();
  }
  const std::string broken_repair = check_claims::broken_repair(manual);
  if (!broken_repair.empty()) {
    std::fprintf(stderr, "repair broken: %s\n", broken_repair.c_str());
    std::abort();
  }
  return 0;
}
