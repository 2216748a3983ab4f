// The manual checker: the kinds of finding, the one pass that hands each
// chunk of a manual to the judges of its rows, encodings, boxes and
// headings, and the findings in file order.
#include "check.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "check_boxes.h"
#include "check_encodings.h"
#include "check_headings.h"
#include "check_lines.h"
#include "check_rows.h"
#include "manual_source.h"

// The forms' texts run on in adjacent literals where they share a head or a tail.
#define BOM_HEAD                                                                        \
  "the manual begins with a UTF-8 byte order mark: zelman takes it for three bytes of " \
  "text, so the first line is "
// These tails open with their own space, colon or comma, so a form can be pasted straight onto a
// literal that ends in a word.
#define NOT_A_FRAME ": zelman ends no section at it, and tests it as a heading"
#define LOST_SHOWN " opens no box: zelman ends a section at it, and never shows it"
#define LOST_TO_STAR " or the text after it up to the next line that begins with '*'"
// A slot inside a macro counts for the whole joined form. This one holds {1}, so both no_keywords
// forms need a fact even though the literals in front of it show no slot.
#define FRAME_TEXT                                                                          \
  ": the keys that find it, of stars and spaces, find the frame lines' keyword text '{1}' " \
  "too, so zelman shows frame lines as headings for them"
#define HIGH_BYTES " zelman compares bytes above 7Fh as they are, in the letter case written"
#define SECOND_HEADING                                                                  \
  "second heading in a box: zelman shows it above and below the first heading for the " \
  "first's keys"
#define OWN_KEY "; only a key found in this heading and not in the first shows its section"
#define OUTSIDE "{1} begins with '*' outside a box: zelman tests it as a heading"
#define OWN_SECTION ", and a key found in '{2}' may show it as a section of its own"
#define CHANGED ", its second character replaced by a space"
#define AROUND ", with the line after it above and below it"
#define ALONE ": the line alone, as it is the manual's last line"
// Slot numbers run on across the pieces of a joined form: this head takes {1} and PIECES takes {2}
// to {5}, so a form made of both needs five facts in that order.
#define LINE_OF "line of {1} bytes: zelman "
#define PIECES "reads it as {2} lines of at most {3} bytes and cuts each to {4} columns{5}"
#define TABS "{1} reaches column {2} with its TABs: "
#define MORE_ROWS "on a screen of {3} columns it takes more than one row"
// It shares slot {3} with MORE_ROWS. A form that joins the two uses the fact twice, which works
// because message_of looks up the fact afresh at each slot.
#define EMPTY_ROW                                                                      \
  "the screen goes on to the next row after its {3}th column, so the line end leaves " \
  "an empty row, and "
#define LONGER "the page that shows it runs longer than the screen"
#define FILLS "{1} fills {2} columns of its "
#define RUNS_ON                                                                            \
  " with its first {3} bytes{4}: zelman gives a line of {5} bytes or more no line end of " \
  "its own, as the screen wraps it, so the next line shown runs on in its row"
#define ZERO "zero byte: zelman "
#define ZERO_RUNS_ON ", so the next line shown runs on in its row"
#define MIXED                                                                             \
  " before it: on a UTF-8 terminal zelman draws a run in the encoding of the first such " \
  "line it shows, so where it shows a line of code page 437 first, the UTF-8 lines come " \
  "out as code page 437 glyphs"

// The rows must stand in the order of the enum, because info_of takes the enumerator's number as
// the index and never reads the kind field. A new kind needs its row at the same position here as
// in the enum. Forms that a row leaves out are null pointers, so message_of may only be asked for
// a form number the row really has. star_outside_box uses all six places, so a seventh form would
// need a larger max_message_forms.
const finding_kind_info finding_kinds[] = {
    {finding_kind::byte_order_mark,
     false,
     "byte-order-mark",
     "save the file without it",
     {BOM_HEAD "no frame line, and zelman never shows it",
      BOM_HEAD "no heading, and zelman never shows it",
      BOM_HEAD "text before the first box, which zelman never shows"}},
    {finding_kind::near_frame,
     false,
     "near-frame",
     "make it 40 stars",
     {"{1} of {2} stars is no frame line (that takes {3})" NOT_A_FRAME,
      "{1} of {2} stars with blanks among them is no frame line (that takes {3} in a "
      "row)" NOT_A_FRAME}},
    {finding_kind::set_in_frame,
     false,
     "set-in-frame",
     "begin the stars at the margin",
     {"{1} of stars does not begin at the margin, so it is no frame line: zelman ends no "
      "section at it, and shows it as text"}},
    {finding_kind::long_frame,
     false,
     "long-frame",
     "make it 40 stars",
     {"frame line of more than {1} stars: zelman reads its stars from byte {2} on as a line "
      "of their own, a heading without keywords that only a key of stars and spaces finds"}},
    {finding_kind::top_frame_lost,
     false,
     "top-frame-lost",
     "make it the same as the frame line under the heading",
     {"frame line above a heading is never shown: zelman shows the frame line under the "
      "heading in its place",
      "piece of a line, a frame line, above a heading is never shown: zelman shows the frame "
      "line under the heading in its place"}},
    {finding_kind::frame_without_line_end,
     false,
     "frame-without-line-end",
     "end the line",
     {"frame line under a heading is the manual's last line and has no line end: zelman "
      "shows it twice, and the first time the heading runs on in its row"}},
    {finding_kind::frame_opens_no_box,
     false,
     "frame-opens-no-box",
     "put a heading line and a frame line under it, or remove it",
     {"frame line" LOST_SHOWN, "frame line" LOST_SHOWN LOST_TO_STAR,
      "piece of a line is a frame line that" LOST_SHOWN,
      "piece of a line is a frame line that" LOST_SHOWN LOST_TO_STAR}},
    {finding_kind::heading_without_frame,
     false,
     "heading-without-frame",
     "put a frame line above it",
     {"heading has no frame line above it: a key found in the line before it shows it above "
      "and below that line, as its frame",
      "heading has no frame line above it: zelman shows it as the last line of the section "
      "before it, and the section before it ends there"}},
    {finding_kind::no_keywords,
     false,
     "no-keywords",
     "write its keywords after the first star",
     {"heading is a lone star" FRAME_TEXT, "heading has no keywords" FRAME_TEXT}},
    {finding_kind::blank_keywords,
     false,
     "blank-keywords",
     "write its keywords between the stars",
     {"heading has no words between its stars: only a key made of its blanks and stars "
      "finds it"}},
    {finding_kind::no_second_star,
     false,
     "no-second-star",
     "end the keywords with a star set apart by spaces",
     {"heading has no second star: zelman takes its whole text, title included, for its "
      "keywords",
      "heading has no second star: zelman takes its whole text up to its zero byte, title "
      "included, for its keywords"}},
    {finding_kind::no_space_after_star,
     false,
     "no-space-after-star",
     "put a space after the first star",
     {"no space after the heading's first star: zelman shows and matches the heading with "
      "its second character, {1}, replaced by a space"}},
    {finding_kind::star_in_word,
     false,
     "star-in-word",
     "set the star that ends the keywords apart by spaces, and move other stars into the title",
     {"star inside '{1}' ends the keyword text: zelman matches keys against '{2}' alone, not "
      "the words after that star"}},
    {finding_kind::bytes_in_keywords,
     false,
     "bytes-in-keywords",
     "give the section an ASCII keyword too",
     {"keyword '{1}' holds UTF-8 text:" HIGH_BYTES
      ", so a key finds it only when it holds these very characters in UTF-8, in that letter "
      "case",
      "keyword '{1}' holds byte {2}, no UTF-8:" HIGH_BYTES
      ", whatever a screen draws for them: a key finds them when it holds these very "
      "bytes{3}"}},
    {finding_kind::second_heading,
     false,
     "second-heading",
     "put the two headings in boxes of their own, or join them into one",
     {SECOND_HEADING OWN_KEY, SECOND_HEADING ", and no body" OWN_KEY,
      SECOND_HEADING OWN_KEY ", and none of its keywords is one",
      SECOND_HEADING ", and no body" OWN_KEY ", and none of its keywords is one"}},
    {finding_kind::line_after_heading,
     false,
     "line-after-heading",
     "put a frame line under the heading",
     {"{1} after a heading is no frame line: zelman shows it twice, above and below the "
      "heading"}},
    {finding_kind::blank_line_after_heading,
     false,
     "blank-line-after-heading",
     "delete the blank line, so that the frame line follows the heading",
     {"blank line between a heading and its frame line: zelman shows it twice, above and "
      "below the heading, in the frame lines' place, and the frame line under it ends the "
      "section"}},
    {finding_kind::heading_last_line,
     false,
     "heading-last-line",
     "put a frame line under the heading",
     {"heading is the manual's last line: zelman shows it alone, without its frame lines"}},
    {finding_kind::star_outside_box,
     false,
     "star-outside-box",
     "begin the line with a space, or make it a box",
     {OUTSIDE ", and its keyword text is the frame lines' own, '{2}': only a key of spaces "
              "and stars finds it, and every frame line too",
      OUTSIDE ", and only a key of spaces, TABs, line ends and stars finds it",
      OUTSIDE OWN_SECTION AROUND, OUTSIDE OWN_SECTION CHANGED AROUND, OUTSIDE OWN_SECTION ALONE,
      OUTSIDE OWN_SECTION ALONE CHANGED}},
    {finding_kind::text_before_box,
     false,
     "text-before-box",
     "move it into a section",
     {"text before the first box: zelman never shows it"}},
    {finding_kind::long_line,
     false,
     "long-line",
     "break the line within 80 bytes",
     {LINE_OF "cuts it to {2} columns, so {3}{4}", LINE_OF PIECES,
      LINE_OF PIECES "; its line end alone makes an empty line"}},
    {finding_kind::tab_overflow,
     false,
     "tab-overflow",
     "use fewer TABs, or break the line",
     {TABS EMPTY_ROW LONGER, TABS MORE_ROWS ", and " EMPTY_ROW LONGER,
      TABS MORE_ROWS ", so " LONGER}},
    {finding_kind::next_line_runs_on,
     false,
     "next-line-runs-on",
     "break the line before its 80th byte, so that it ends with a line end of its own",
     {FILLS "row" RUNS_ON, FILLS "last row" RUNS_ON}},
    {finding_kind::zero_byte,
     false,
     "zero-byte",
     "remove the zero byte",
     {ZERO "matches no key against the rest of the line",
      ZERO "neither shows nor matches the rest of the line, its line end too" ZERO_RUNS_ON,
      ZERO "neither shows nor matches {1} after it" ZERO_RUNS_ON,
      ZERO "drops the line end after it" ZERO_RUNS_ON}},
    {finding_kind::control_glyph,
     false,
     "control-glyph",
     "remove the byte, or make it part of a whole colour code",
     {"Esc begins no colour code: zelman draws it on a terminal as a glyph",
      "control byte {1}: zelman draws it on a terminal as a glyph"}},
    {finding_kind::c1_character,
     false,
     "c1-character",
     "remove the character",
     {"character U+00{1} is a C1 control code: zelman never sends it to a terminal, and "
      "draws its two bytes as code page 437 glyphs instead"}},
    {finding_kind::mixed_encoding,
     false,
     "mixed-encoding",
     "write the whole manual in one encoding",
     {"first line of UTF-8 text; bytes above 7Fh that are no UTF-8 stand in {1}" MIXED,
      "first line of bytes above 7Fh that are no UTF-8; UTF-8 text stands in {1}" MIXED}},
    {finding_kind::ctrl_z,
     true,
     "ctrl-z",
     "remove the Ctrl-Z, or the text after it",
     {"Ctrl-Z: zelman reads no further, and never shows the rest of the file"}},
    {finding_kind::no_section,
     true,
     "no-section",
     "begin each section with a frame line of 40 stars, a heading line and a frame line",
     {"no section: zelman finds no line that begins with '*' and has keywords in this "
      "manual, so no key shows anything"}},
};
// Users of check.h see an array of unknown length and cannot take its size themselves. The
// division keeps the count right when a row is added.
const std::size_t finding_kind_count = sizeof finding_kinds / sizeof finding_kinds[0];

// No range check is made: byte_order_mark is 0 and reads the first row, no_section is 28 and reads
// the last.
const finding_kind_info& info_of(finding_kind kind) {
  return finding_kinds[static_cast<std::size_t>(kind)];
}

// Builds the message in one pass over the form, copying the text between slots and putting a fact
// in place of each slot. Only the form is searched for slots, so a fact that quotes "{1}" from a
// manual comes out as written. With the facts "line" and "39", "{1} of {2} stars" becomes "line of
// 39 stars".
std::string message_of(finding_kind kind, std::size_t form,
                       std::initializer_list<std::string> facts) {
  // Read where the table holds it: a long manual makes many findings.
  const std::string_view text = info_of(kind).forms[form];
  std::string message;
  // The 64 bytes are room for the facts, to spare the string from growing; longer facts still fit,
  // as it then grows by itself.
  message.reserve(text.size() + 64);
  std::size_t from = 0;
  // A slot is a brace, a digit from 1 and a brace.
  for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    // The length is tested first, so the two bytes after the brace are read only where they exist.
    // A brace that opens no slot is passed over without moving `from`, and so stays in the message
    // as plain text.
    if (at + 2 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9' || text[at + 2] != '}')
      continue;
    message.append(text.substr(from, at - from));
    const auto n = static_cast<std::size_t>(text[at + 1] - '1');
    // The digit counts from 1 and the facts from 0, so {4} takes the fact at index 3. Where fewer
    // facts were given, the slot vanishes and the text on its two sides joins up.
    if (n < facts.size()) message += facts.begin()[n];
    from = at + 3;
  }
  // Adds what follows the last slot, or the whole form if it has none. `from` is at most the
  // text's length, because a slot is accepted only when its closing brace lies inside the text, so
  // substr cannot throw.
  return message.append(text.substr(from));
}

namespace {

using namespace check_detail;

// Reads one manual and hands each chunk to every judge, and the findings
// on in file order.
class checker {
 public:
  // Checks the manual `source` holds, or with `sections_only` finds its
  // sections alone, in a pass as lean as zelman's scan; hands on what it
  // finds as it goes.
  checker(manual_source& source, const char* key_forms, bool sections_only,
          const check_sinks& sinks)
      : all_(!sections_only),
        watch_(source),
        chunks_(watch_, sections_only),
        sinks_(sinks),
        context_{chunks_, held_, shown_},
        rows_(context_),
        encodings_(context_),
        headings_(context_, key_forms, sinks),
        boxes_(context_, headings_) {}

  // Drives the whole check. In a full check each chunk goes through the row and encoding judges
  // before the box walk; with sections alone, only the walk and the closing steps run. Findings
  // gather in held_ and leave through hand_on, which puts them in file order, so the judges need
  // not find them in that order.
  void run() {
    // A manual that yields no chunk at all skips this test and the loop below, and still gets the
    // closing steps.
    if (all_ && chunks_.reach(0)) boxes_.check_byte_order_mark();
    for (std::size_t i = 0; chunks_.reach(i); ++i) {
      if (all_) {
        // A long line comes as several chunks, and only its first begins at column 1. The judges
        // are told of a new line there alone, so what they keep for a line lasts across its later
        // pieces.
        if (chunks_[i].column == 1) {
          rows_.line_begins();
          encodings_.line_begins();
        }
        // A plain chunk fills a column a byte, and the screen's wrap ends
        // it where it is 80 bytes or more.
        if (!chunks_[i].plain) {
          // This has to be set before the checks below, which work on the shown text. For a plain
          // chunk it is not renewed and still holds the text of an earlier chunk, so code that
          // also runs for plain chunks must not take it for the current one.
          shown_ = shown_of(i);
          rows_.check_bytes(i);
          encodings_.check_c1(i, shown_);
          rows_.check_rows(i);
          encodings_.check_encoding(i);
        }
        rows_.check_line_length(i);
      }
      // Runs in both modes, unlike the judges above, since the sections are found on this path.
      boxes_.walk(i);
      // What the walk tells of a chunk it tells within `behind` chunks.
      if (i >= chunk_window::behind) hand_on(chunks_[i - chunk_window::behind].line);
    }
    // Stands before the test for sections and the last hand_on, so that whatever it adds is still
    // counted and handed on.
    boxes_.end();
    if (all_) {
      // The rest of the file after a Ctrl-Z, which the reader leaves.
      watch_.read_to_end();
      // Asked only after read_to_end, because whether text follows the Ctrl-Z is not known until
      // the rest has been read.
      check_ctrl_z();
    }
    if (headings_.sections() == 0 && !boxes_.any_findable()) {
      held_.push_back({0, 0, finding_kind::no_section, message_of(finding_kind::no_section, 0)});
    }
    hand_on(none);
  }

 private:
  // What the screen shows of a chunk.
  std::string shown_of(std::size_t i) const {
    // A chunk with a star is shown with its second character replaced by a space, so the judges
    // must look at that text and not at the bytes as written.
    return shown_part(chunks_[i].star ? as_heading(chunks_[i].text) : chunks_[i].text);
  }

  // Hands on, in file order, the findings held that stand on lines before
  // `line` (every one for none), the manual's own last. A frame line that
  // opens no box holds back the findings from its line on until its
  // finding is whole.
  void hand_on(std::size_t line) {
    // Called after nearly every chunk, so the case of nothing held is left at once, before the
    // boxes are asked or any sorting is done.
    if (held_.empty()) return;
    line = std::min(line, boxes_.holding_from());
    const auto before = [](const finding& a, const finding& b) {
      if (a.line != b.line) return a.line != 0 && (b.line == 0 || a.line < b.line);
      return a.column < b.column;
    };
    // Most are found in order already.
    if (!std::is_sorted(held_.begin(), held_.end(), before))
      std::stable_sort(held_.begin(), held_.end(), before);
    // After the sort, those that may go form a run at the front, so counting up to the first that
    // must wait is enough.
    std::size_t n = 0;
    while (n < held_.size() && (line == none || (held_[n].line != 0 && held_[n].line < line)))
      ++n;
    // The findings are offered as rvalues, so a sink may empty them. They are erased below in any
    // case, also when no sink is set and they are dropped.
    for (std::size_t k = 0; k < n; ++k) {
      if (sinks_.on_finding) sinks_.on_finding(std::move(held_[k]));
    }
    // Keeps the findings from `line` on, which later chunks may still precede with others on the
    // same lines.
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // Places the finding where the Ctrl-Z stood, worked out from the end of the last chunk because
  // the reader stops before that byte.
  void check_ctrl_z() {
    // A Ctrl-Z that only line ends follow marks the end, as DOS editors
    // wrote it.
    if (!watch_.text_after_ctrl_z()) return;
    // These values stand when no chunk was read, as with a Ctrl-Z that is the manual's first byte.
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t display = 1;
    if (!chunks_.empty()) {
      const chunk& c = chunks_.back();
      line = c.ends_line ? c.line + 1 : c.line;
      column = c.ends_line ? 1 : c.column + c.size;
      display = c.ends_line ? 1 : c.display_end + 1;
    }
    // The braces fill only the first four fields, and the rest take their defaults, so the display
    // column is set on the stored finding afterwards.
    held_.push_back({line, column, finding_kind::ctrl_z, message_of(finding_kind::ctrl_z, 0)});
    held_.back().display_column = display;
  }

  // The order of these members matters, as C++ constructs them in the order declared, whatever the
  // constructor's list says. chunks_ takes watch_, context_ takes chunks_, held_ and shown_, the
  // judges take context_, and boxes_ takes headings_ as well. Moving one above a member it takes
  // would hand it an object not yet made.
  const bool all_;  // every finding, not the sections alone
  // Stands between the source and chunks_, so it sees the bytes read and can tell later what
  // followed a Ctrl-Z.
  ctrl_z_watch watch_;
  // A window and not the whole manual: run() looks back at most `behind` chunks, and code that
  // needs an older one must keep what it needs itself.
  chunk_window chunks_;
  // Held by reference, so the caller's sinks have to outlive the checker.
  const check_sinks& sinks_;
  std::vector<finding> held_;  // found, not yet handed on
  std::string shown_;          // what the screen shows of the chunk checked now
  check_context context_;
  row_judge rows_;
  encoding_judge encodings_;
  heading_judge headings_;
  box_judge boxes_;
};

}  // namespace

// The checker is a temporary that lasts until run() returns, so the references it keeps to the
// source and the sinks need to hold only for this call.
void check_manual(manual_source& source, const char* key_forms, bool sections_only,
                  const check_sinks& sinks) {
  checker(source, key_forms, sections_only, sinks).run();
}

// Collects the whole result in memory, where check_manual hands it on piece by piece. Findings
// keep the order in which they are handed on, so the report needs no sorting.
manual_report check_manual_text(const std::string& text, const char* key_forms) {
  manual_report report;
  memory_manual source(text);
  check_manual(source, key_forms, false,
               {[&](finding&& f) { report.findings.push_back(std::move(f)); },
                [&](section_entry&& s) { report.sections.push_back(std::move(s)); }});
  return report;
}

// on_finding is left empty, so a manual without sections gives an empty vector and no finding that
// says so.
std::vector<section_entry> manual_sections(manual_source& source) {
  std::vector<section_entry> sections;
  check_manual(source, "", true,
               {{}, [&](section_entry&& s) { sections.push_back(std::move(s)); }});
  return sections;
}

std::string section_place(const section_entry& s) {
  std::string place = std::to_string(s.line);
  if (s.column != 1) place += ":" + std::to_string(s.column);
  return place;
}

// Puts together one line such as "GUIDE.TXT:12:5: warning: TEXT; ADVICE [long-line]". The
// severity, advice and name come from the kind's row in finding_kinds, the rest from the finding
// itself.
std::string format_finding(const std::string& file, const finding& f, column_unit unit) {
  const finding_kind_info& kind = info_of(f.kind);
  // The manual as a whole is told at its first line, as compilers do.
  std::string line;
  // The 160 bytes are room for the numbers, the severity, the advice and the name, so that the
  // appends below seldom need to grow the string.
  line.reserve(file.size() + f.text.size() + 160);
  line.append(file).append(":").append(std::to_string(f.line != 0 ? f.line : 1)).append(":");
  // Where the display column is 0, not known, the byte column is used even if display columns were
  // asked for.
  const std::size_t column =
      unit == column_unit::display && f.display_column != 0 ? f.display_column : f.column;
  // Left out both for a finding on the whole manual and for one whose column is 0.
  if (f.line != 0 && column != 0) line.append(std::to_string(column)).append(":");
  line.append(kind.error ? " error: " : " warning: ");
  // The text may quote the manual, so it is escaped here, while the advice and the name are
  // literals of the table.
  append_without_control_bytes(line, f.text);
  return line.append("; ").append(kind.advice).append(" [").append(kind.name).append("]\n");
}

std::string without_control_bytes(const std::string& text) {
  std::string out;
  append_without_control_bytes(out, text);
  return out;
}

// Appends and never clears `out`, so a caller can build up a longer line around the text.
void append_without_control_bytes(std::string& out, const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  // The byte is made unsigned first: as a signed char, one above 7Fh would be negative and pass
  // for less than 20h, and UTF-8 text would be escaped. A TAB stays as it is, but a line feed
  // counts as control, so an escaped text remains on one line.
  const auto control = [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7F;
  };
  // Most messages are printable ASCII alone, told sixteen bytes a step.
  if (all_printable_ascii(text.data(), text.size()) ||
      std::none_of(text.begin(), text.end(), control)) {
    // Text with TABs or bytes above 7Fh fails the quick ASCII test, but still comes here through
    // the second one if it holds no control byte.
    out += text;
    return;
  }
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (control(ch)) {
      // The high half of the byte gives the first digit and the low half the second: Esc, 1Bh,
      // becomes \x1b.
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += ch;
    }
  }
}

// try_emplace leaves an existing entry alone. After "Files", a later "FILES" finds the key "FILES"
// taken, and "Files" stays the spelling given out.
void keyword_collection::add(const section_entry& s) {
  // Most keywords of a large manual are repeats: each upper-case form is
  // kept once, with its first spelling, and only those are sorted.
  for (const std::string& word : s.keywords)
    first_.try_emplace(upper(word), word);
}

// Sorts pointers to the map's entries, so no string is moved or copied until the order is known.
// The pointers hold because the map is not changed meanwhile.
std::vector<std::string> keyword_collection::sorted() const {
  using form = std::pair<const std::string, std::string>;
  // The element type must match the map's own exactly, with its const key. With a pair of plain
  // strings, the lambda below would bind to a converted temporary and return the address of an
  // object already gone.
  std::vector<const form*> forms(first_.size());
  std::transform(first_.begin(), first_.end(), forms.begin(), [](const form& f) { return &f; });
  // The upper-case forms are unique, so no two compare as equal, and the result does not depend on
  // the order in which the hash map yields its entries.
  std::sort(forms.begin(), forms.end(),
            [](const form* a, const form* b) { return a->first < b->first; });
  // The forms decide only the order; what is returned is the spelling first seen.
  std::vector<std::string> words(forms.size());
  std::transform(forms.begin(), forms.end(), words.begin(),
                 [](const form* f) { return f->second; });
  return words;
}

// The order of the sections matters for the spelling: where two write a keyword in different
// letter case, the earlier section's is kept.
std::vector<std::string> unique_keywords(const std::vector<section_entry>& sections) {
  keyword_collection keywords;
  for (const section_entry& s : sections)
    keywords.add(s);
  return keywords.sorted();
}
