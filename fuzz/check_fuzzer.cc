// Fuzzes the manual checker: the whole input is a manual, and what must hold
// for any manual is checked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"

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
  check(whole_seen == report.sections.empty(), "a manual without sections is told so");
  std::size_t last_section = 0;
  for (const section_entry& s : report.sections) {
    check(s.line > last_section && s.line <= lines, "sections stand in order on lines that exist");
    last_section = s.line;
    check(s.keyword_text.find('\n') == std::string::npos && s.title.find('\n') == std::string::npos,
          "a section is listed on one line");
  }
  for (const std::string& key : unique_keywords(report.sections)) {
    check(!key.empty() && key.find_first_of(" \t\n") == std::string::npos, "a keyword is one word");
  }
  return 0;
}
