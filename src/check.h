// The manual checker: what zelman will do with each line of a manual that its
// author may not expect, the table of contents and the keywords.
#ifndef ZELMAN_CHECK_H_
#define ZELMAN_CHECK_H_

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

class manual_source;

// Where a line, or a piece of a longer one, begins in the manual: its line
// from 1, and the byte of that line it begins at, from 1 (CRs not counted).
struct text_place {
  std::size_t line;
  std::size_t column;
};

// The lines, or pieces, from `first` to `last`; a `last` of {0, 0} stands
// for every one up to the next that begins with '*', or the manual's end.
struct text_span {
  text_place first;
  text_place last;
};

// A change to a manual: the bytes from `from` up to `to` replaced by `text`.
// Places are a finding's, CRs not counted; a column one past a line's last
// byte stands before its line end. Each line feed of `text` stands for the
// manual's own line end.
struct text_edit {
  text_place from;
  text_place to;
  std::string text;
};

// The kinds of finding, in the order the manual page lists them.
enum class finding_kind {
  byte_order_mark,
  near_frame,
  set_in_frame,
  long_frame,
  top_frame_lost,
  frame_without_line_end,
  frame_opens_no_box,
  heading_without_frame,
  no_keywords,
  blank_keywords,
  no_second_star,
  no_space_after_star,
  star_in_word,
  bytes_in_keywords,
  second_heading,
  line_after_heading,
  blank_line_after_heading,
  heading_last_line,
  star_outside_box,
  text_before_box,
  long_line,
  tab_overflow,
  next_line_runs_on,
  zero_byte,
  control_glyph,
  c1_character,
  mixed_encoding,
  ctrl_z,
  no_section,
};

// The most forms a kind's message takes.
constexpr std::size_t max_message_forms = 6;

// What every finding of a kind shares: its name, as printed after the
// message, whether it is an error (text lost for certain) or a warning, what
// the author should change, and the forms its message takes, each with slots
// {1}, {2}, ... for the facts of one finding (message_of puts them in).
struct finding_kind_info {
  finding_kind kind;
  bool error;
  const char* name;
  const char* advice;
  const char* forms[max_message_forms];
};

// Every kind, in the order of finding_kind.
extern const finding_kind_info finding_kinds[];
extern const std::size_t finding_kind_count;

const finding_kind_info& info_of(finding_kind kind);

// The message of a finding of `kind` in its form number `form`, from 0,
// with `facts` put in its slots, {1} the first.
std::string message_of(finding_kind kind, std::size_t form,
                       std::initializer_list<std::string> facts = {});

// A row zelman shows: a line or piece of the manual, as a heading (its second
// character a space) or as it is.
struct shown_row {
  text_place at;
  bool as_heading;
};

// One thing found in a manual. Line 0 stands for the manual as a whole.
struct finding {
  std::size_t line;
  std::size_t column;  // the byte of the line it is about, from 1; 0 for none
  finding_kind kind;
  std::string text;
  // The lines, or pieces, the finding says zelman never shows, for any key
  // without blanks or stars.
  std::vector<text_span> never_shown = {};
  // Rows the finding says a key without blanks or stars shows one after the
  // other, a row's start first.
  std::vector<shown_row> shows = {};
  // The column as an editor shows it (format_finding), from 1; 0 where
  // the column is not known in it.
  std::size_t display_column = 0;
  // Its repair, where the finding has one that is sound: what the manual
  // page's advice says, made so that every word shown before is shown still.
  std::vector<text_edit> repair = {};
};

// A section as the table of contents lists it.
struct section_entry {
  std::size_t line;                   // of its heading
  std::size_t column;                 // 1, or where the piece of a long line begins
  std::string keyword_text;           // as keys are matched against it, upper case
  std::string title;                  // the heading's text after the keyword text
  std::vector<std::string> keywords;  // in the letter case written, that find this section
};

struct manual_report {
  std::vector<finding> findings;  // in file order, the manual's own last
  std::vector<section_entry> sections;
};

// Where a check hands on what it finds, as it goes: each finding once no
// earlier one can follow (in file order, the manual's own last), each
// section as its heading is read. Either may be left empty.
struct check_sinks {
  std::function<void(finding&&)> on_finding;
  std::function<void(section_entry&&)> on_section;
};

// Checks the manual `source` holds, open for reading, exactly as zelman
// reads it, in one pass that keeps a few lines at a time; with
// `sections_only`, finds its sections alone, in a pass as lean as zelman's
// scan. `key_forms` says what else a key finds of bytes above 7Fh than
// those bytes themselves, as the host's key_forms_text does.
void check_manual(manual_source& source, const char* key_forms, bool sections_only,
                  const check_sinks& sinks);

// Checks a manual whose bytes are `text`, read exactly as zelman reads it.
// `key_forms` says what else a key finds of bytes above 7Fh than those
// bytes themselves, as the host's key_forms_text does.
manual_report check_manual_text(const std::string& text, const char* key_forms = "");

// The sections of the manual `source` holds, open for reading, as
// check_manual_text finds them, in one pass as lean as zelman's scan.
std::vector<section_entry> manual_sections(manual_source& source);

// The line number of a section as --list shows it: "LINE", or "LINE:COLUMN"
// for a heading that begins a piece of a long line.
std::string section_place(const section_entry& s);

// How a finding's column is counted: as GCC counts by default, in display
// columns (a TAB to the next multiple of 8, a UTF-8 character one column,
// two for a wide one), or in bytes.
enum class column_unit { display, byte };

// "FILE:LINE:COLUMN: warning: TEXT; ADVICE [KIND]" and a line feed, the
// column left out where the finding has none; a finding on the manual as a
// whole stands at line 1, without a column.
std::string format_finding(const std::string& file, const finding& f,
                           column_unit unit = column_unit::byte);

// Whether one of the findings carries a repair.
bool has_repair(const std::vector<finding>& findings);

// The manual `text` with the repairs of `findings` made, in its own line
// ends; a repair that overlaps one before it is left for the next run.
std::string repaired_text(const std::string& text, const std::vector<finding>& findings);

// The manual `text` as --fix leaves it: repaired, and checked and repaired
// again while a finding carries a repair (a few rounds at most), so that a
// second --fix changes nothing. `key_forms` as check_manual_text takes it.
std::string fixed_text(const std::string& text, const char* key_forms = "");

// The repairs as a unified diff of the manual `name`, with 3 lines of
// context; empty where there is none.
std::string repair_diff(const std::string& name, const std::string& text,
                        const std::vector<finding>& findings);

// Each repair of a finding as clang's parseable fix-it hint:
// fix-it:"FILE":{LINE:COLUMN-LINE:COLUMN}:"TEXT", columns in bytes, the end
// one past the last byte replaced.
std::string format_fixits(const std::string& file, const finding& f);

// A manual's text as the checker writes it: each control byte but TAB, and
// DEL, as \xNN, so that no manual drives the terminal through a finding,
// the table of contents or the keys.
std::string without_control_bytes(const std::string& text);
// The same, appended to `out`.
void append_without_control_bytes(std::string& out, const std::string& text);

// Every keyword of the sections added once, ASCII letter case ignored, each
// in the spelling it first has: what --keys prints, collected while the
// manual is read.
class keyword_collection {
 public:
  void add(const section_entry& s);
  // Sorted by their upper-case forms.
  std::vector<std::string> sorted() const;

 private:
  std::unordered_map<std::string, std::string> first_;  // by upper-case form
};

// The keywords of `sections` as keyword_collection gives them.
std::vector<std::string> unique_keywords(const std::vector<section_entry>& sections);

#endif  // ZELMAN_CHECK_H_
