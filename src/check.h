// The manual checker: what zelman will do with each line of a manual that its
// author may not expect, the table of contents and the keywords.
#ifndef ZELMAN_CHECK_H_
#define ZELMAN_CHECK_H_

#include <cstddef>
#include <string>
#include <vector>

class manual_source;

// Where a line, or a piece of a longer one, begins in the manual: its line
// from 1, and the character of that line it begins at, from 1 (CRs not
// counted).
struct text_place {
  std::size_t line;
  std::size_t column;
};

// One thing found in a manual. Line 0 stands for the manual as a whole.
struct finding {
  std::size_t line;
  std::size_t column;  // where in the line it is, for the order within a line
  bool error;          // else a warning
  std::string text;
  // The lines, or pieces, the finding says zelman never shows, for any key
  // without blanks or stars.
  std::vector<text_place> never_shown = {};
};

// A section as the table of contents lists it.
struct section_entry {
  std::size_t line;                   // of its heading
  std::size_t column;                 // 1, or where the piece of a long line begins
  std::string keyword_text;           // as keys are matched against it, upper case
  std::string title;                  // the heading's text after the keyword text
  std::vector<std::string> keywords;  // in the letter case written
};

struct manual_report {
  std::vector<finding> findings;  // in file order, the manual's own last
  std::vector<section_entry> sections;
};

// Checks a manual whose bytes are `text`, read exactly as zelman reads it.
manual_report check_manual_text(const std::string& text);

// The line number of a section as --list shows it: "LINE", or "LINE:COLUMN"
// for a heading that begins a piece of a long line.
std::string section_place(const section_entry& s);

// Reads the rest of the open manual into `text`; false on a read error.
bool read_open_manual(manual_source& source, std::string& text);

// "FILE:LINE: warning: TEXT" and a line feed, or "FILE: error: TEXT" for the
// manual as a whole.
std::string format_finding(const std::string& file, const finding& f);

// A manual's text as the checker writes it: each control byte but TAB, and
// DEL, as \xNN, so that no manual drives the terminal through a finding,
// the table of contents or the keys.
std::string without_control_bytes(const std::string& text);

// Every keyword of `sections` once, ASCII letter case ignored, each in the
// spelling it first has, sorted by its upper-case form.
std::vector<std::string> unique_keywords(const std::vector<section_entry>& sections);

#endif  // ZELMAN_CHECK_H_
