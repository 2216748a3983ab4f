// Holds zelman-check to its word: runs zelman's own lookup in memory for the
// keys of a manual and tells the first claim of the checker that does not
// hold. The property test and the checker's fuzzer share it.
#ifndef ZELMAN_TESTS_CHECK_CLAIMS_H_
#define ZELMAN_TESTS_CHECK_CLAIMS_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "check.h"
#include "console.h"
#include "dos_screen.h"
#include "host.h"
#include "lookup.h"
#include "manual.h"
#include "manual_source.h"
#include "test_host.h"

namespace check_claims {

// A host holding one manual, read a byte at a time, that records how far
// the manual had been read at each write to standard output: that tells
// which line the write shows.
class recording_host final : public test_host {
 public:
  struct write {
    std::size_t position;
    std::string bytes;
  };
  std::vector<write> writes;

  explicit recording_host(const std::string& text) : text_(text) {}

  bool open_manual_file(const char* dir, const char* path) override {
    if (std::strcmp(dir, current_directory) != 0 || std::strcmp(path, "zelman.txt") != 0) {
      return false;
    }
    manual_.hold(text_);
    manual_.read_limit = 1;
    return true;
  }
  long read_manual(char* buffer, std::size_t size) override {
    return manual_.read_manual(buffer, size);
  }
  void close_manual() override { manual_.close_manual(); }
  // Standard output stays a device: each shown line is one write, as it is
  // shown.
  bool write_stdout(const char* text, std::size_t size) override {
    writes.push_back({manual_.position(), std::string(text, size)});
    return true;
  }

 private:
  const std::string& text_;
  memory_manual manual_;
};

// A line, or a piece of a longer one, as the manual holds it.
struct piece {
  std::size_t line;
  std::size_t column;
  std::size_t first_byte;  // where its first character stands in the file
  std::string written;     // its characters, CRs dropped, zero bytes kept
};

// The file's lines cut as a DOS text is read: CRs dropped, the text ended by
// Ctrl-Z, a piece ended by a line feed or by line_chars characters.
inline std::vector<piece> pieces_of(const std::string& text) {
  std::vector<piece> pieces;
  std::size_t line = 1;
  std::size_t column = 1;
  bool open = false;
  for (std::size_t i = 0; i < text.size() && text[i] != ctrl_z; ++i) {
    if (text[i] == '\r') continue;
    if (!open) pieces.push_back({line, column, i, ""});
    open = true;
    piece& p = pieces.back();
    p.written += text[i];
    if (text[i] == '\n') {
      ++line;
      column = 1;
      open = false;
    } else if (p.written.size() == line_chars) {
      column += line_chars;
      open = false;
    }
  }
  return pieces;
}

// What is shown of a piece: its bytes up to a zero byte.
inline std::string seen(const std::string& written) {
  return written.substr(0, written.find('\0'));
}

inline std::string as_heading(std::string text) {
  if (text.size() > 1) text[1] = ' ';
  return text;
}

// The bytes a device is given for `text` begun at the row's start: the
// rows the DOS screen showed, by zelman's own rule.
inline std::string kept_rows(const std::string& text) {
  dos_cursor cursor;
  std::string out(2 * text.size() + 8, '\0');
  out.resize(keep_dos_rows(cursor, text.data(), text.size(), "\n", &out[0]));
  return out;
}

// What a line writes to a device: its first screen_columns characters, and
// a line end where the DOS screen wrapped.
inline std::string shown(const std::string& text) {
  return kept_rows(seen(text).substr(0, screen_columns));
}

inline bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\0';
}

// The words of a heading as its author wrote them: from its second
// character up to the star that stands alone between blanks (or ends the
// line), the one a reader takes for the end of the keywords; the whole line
// where there is none.
inline std::vector<std::string> heading_words(const std::string& written) {
  std::size_t end = written.size();
  for (std::size_t p = 2; p < written.size(); ++p) {
    if (written[p] == '*' && is_blank(written[p - 1]) &&
        (p + 1 == written.size() || is_blank(written[p + 1]))) {
      end = p;
      break;
    }
  }
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 1; i <= end; ++i) {
    if (i == end || is_blank(written[i])) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += written[i];
    }
  }
  return words;
}

// A row as zelman draws it on a UTF-8 terminal, begun at the row's start:
// its bytes, and CR LF where the DOS screen wrapped.
inline std::string drawn(const std::string& row) {
  std::string out(dos_screen::room(row.size()), '\0');
  dos_screen screen(true);
  dos_cursor cursor;
  out.resize(screen.draw(row.data(), row.size(), cursor, &out[0]));
  return out;
}

// Whether zelman's drawing of a row takes more than one row of the screen:
// it wraps before its end, or at its line end so that the line end leaves
// an empty row. A row of 80 bytes or more, which has no line end, ends with
// the wrap.
inline bool takes_more_than_a_row(const std::string& row) {
  std::string out = drawn(row);
  if (row.empty() || row.back() != '\n') {
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
  }
  return out.find("\r\n") != std::string::npos;
}

// What a UTF-8 terminal is given for a control byte's glyph.
inline std::string glyph_of(char byte) {
  char out[dos_screen::room(2)];
  const std::string text = std::string(1, byte) + "x";
  dos_screen screen(true);
  dos_cursor cursor;
  return std::string(out, screen.draw(text.data(), text.size(), cursor, out) - 1);
}

inline std::vector<recording_host::write> look_up(const std::string& manual,
                                                  const std::string& key) {
  recording_host h(manual);
  argument_vector args({key});
  std::vector<char> block(large_manual_block_size);
  lookup_main(args.argc(), args.argv(), h, path_syntax{"/", '/', "/", nullptr},
              {block.data(), block.size()});
  return h.writes;
}

// The pieces a lookup showed: each write is matched to the piece read last
// when it was made (a body line, or the line under a heading), or to the
// heading before it.
inline void mark_shown(const std::vector<piece>& pieces,
                       const std::vector<recording_host::write>& writes,
                       std::vector<bool>& shown_pieces) {
  if (pieces.empty()) return;
  for (const recording_host::write& w : writes) {
    std::size_t k = 0;
    while (k + 1 < pieces.size() && pieces[k + 1].first_byte < w.position)
      ++k;
    if (w.bytes == shown(pieces[k].written) || w.bytes == shown(as_heading(pieces[k].written))) {
      shown_pieces[k] = true;
    } else if (k != 0 && w.bytes == shown(as_heading(pieces[k - 1].written))) {
      shown_pieces[k - 1] = true;
    }
  }
}

inline std::string printable(const std::string& text) {
  std::string out;
  static const char digits[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= ' ' && c < 0x7F && c != '\\') {
      out += ch;
    } else {
      out += std::string("\\x") + digits[c >> 4] + digits[c & 0xF];
    }
  }
  return out;
}

inline std::string joined(const std::vector<recording_host::write>& writes) {
  std::string out;
  for (const recording_host::write& w : writes)
    out += w.bytes;
  return out;
}

// The words zelman shows, stars alone taken for no word.
inline std::set<std::string> shown_words(const std::string& output) {
  std::set<std::string> words;
  std::string word;
  for (const char c : output + " ") {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (word.find_first_not_of('*') != std::string::npos) words.insert(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The words of `text` in order, a byte order mark and stars taken for
// blanks: a line that runs on into a heading's row joins its star.
inline std::vector<std::string> words_in_order(std::string text) {
  if (text.rfind("\xef\xbb\xbf", 0) == 0) text.replace(0, 3, " ");
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + " ") {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '*') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// What --fix does to `manual` that breaks its word, or an empty text: after
// it no finding carries a repair, a second --fix changes nothing, the
// manual's words stand as they stood, and every key of a heading that
// showed a section shows one still, with every word it showed. A frame
// line made of a line of stars, or put under a heading, ends there the
// section that ran on through it, as it was meant to: the words a key
// showed from there on are left to the keys of the box they now stand in.
inline std::string broken_repair(const std::string& manual) {
  const manual_report report = check_manual_text(manual);
  if (!has_repair(report.findings)) return "";
  const std::string fixed = fixed_text(manual);
  for (const finding& f : check_manual_text(fixed).findings) {
    if (!f.repair.empty()) {
      return "after --fix, line " + std::to_string(f.line) + " still has a repair: " + f.text +
             " in '" + printable(fixed) + "'";
    }
  }
  if (fixed_text(fixed) != fixed) return "a second --fix changes '" + printable(fixed) + "'";
  // zelman reads no further than a Ctrl-Z, and --fix changes nothing after
  // it.
  const std::size_t end = manual.find(ctrl_z);
  const std::size_t fixed_end = fixed.find(ctrl_z);
  if (words_in_order(fixed.substr(0, fixed_end)) != words_in_order(manual.substr(0, end)) ||
      (end == std::string::npos) != (fixed_end == std::string::npos) ||
      (end != std::string::npos && fixed.substr(fixed_end) != manual.substr(end))) {
    return "--fix changes the words of the manual: '" + printable(fixed) + "'";
  }
  // Where the first line of stars made a frame line begins.
  std::size_t framed_from = manual.size() + 1;
  for (const finding& f : report.findings) {
    if (f.repair.empty() ||
        (f.kind != finding_kind::near_frame && f.kind != finding_kind::set_in_frame &&
         f.kind != finding_kind::line_after_heading)) {
      continue;
    }
    std::size_t at = 0;
    for (std::size_t line = 1; line < f.line; ++line)
      at = manual.find('\n', at) + 1;
    framed_from = std::min(framed_from, at);
  }
  std::set<std::string> keys;
  for (const section_entry& s : report.sections) {
    for (const std::string& word : heading_words(s.keyword_text))
      keys.insert(word);
  }
  for (const std::string& key : keys) {
    if (key.find_first_of("* \t") != std::string::npos) continue;
    // Each line shown on its own: one that runs on into the next row
    // joins no word of it here, but may cut one.
    std::vector<std::string> before;
    for (const recording_host::write& w : look_up(manual, key)) {
      if (w.position > framed_from) continue;
      const std::vector<std::string> words = words_in_order(w.bytes);
      before.insert(before.end(), words.begin(), words.end());
    }
    std::set<std::string> after;
    for (const recording_host::write& w : look_up(fixed, key)) {
      const std::vector<std::string> words = words_in_order(w.bytes);
      after.insert(words.begin(), words.end());
    }
    if (look_up(fixed, key).empty() && !look_up(manual, key).empty()) {
      return "after --fix, key '" + printable(key) + "' shows nothing in '" + printable(fixed) +
             "'";
    }
    for (const std::string& word : before) {
      // A row that ran on shows a word cut at column 80.
      if (std::none_of(after.begin(), after.end(),
                       [&](const std::string& a) { return a.find(word) != std::string::npos; })) {
        return "after --fix, key '" + printable(key) + "' no longer shows '" + printable(word) +
               "' in '" + printable(fixed) + "'";
      }
    }
  }
  return "";
}

// The first claim of the checker on `manual` that zelman does not bear out,
// or an empty text when every one holds.
inline std::string broken_claim(const std::string& manual) {
  const manual_report report = check_manual_text(manual);
  const std::vector<piece> pieces = pieces_of(manual);
  const auto piece_at = [&](std::size_t line, std::size_t column) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      if (pieces[k].line == line && pieces[k].column == column) return k;
    }
    return pieces.size();
  };

  // Every section listed stands where the table of contents says, in order.
  std::size_t next = 0;  // the first piece a next section may stand at
  for (const section_entry& s : report.sections) {
    const std::size_t k = piece_at(s.line, s.column);
    if (k == pieces.size() || k < next || pieces[k].written[0] != '*') {
      return "--list gives " + section_place(s) + ", where no heading stands in order";
    }
    next = k + 1;
    line_buffer line;
    line_buffer keywords;
    const std::string text = seen(pieces[k].written);
    std::memcpy(line, text.c_str(), text.size() + 1);
    make_keyword_text(line, keywords);
    std::string keyword_text = keywords;
    if (!keyword_text.empty() && keyword_text.back() == '\n') keyword_text.pop_back();
    if (keyword_text != s.keyword_text) {
      return "--list gives keyword text '" + printable(s.keyword_text) + "' for line " +
             section_place(s) + ", whose keyword text is '" + printable(keyword_text) + "'";
    }
  }

  // The keys: every keyword --keys gives, typed as it prints it, and every
  // word of every heading.
  std::set<std::string> keys;
  for (const std::string& key : unique_keywords(report.sections)) {
    const std::string typed = without_control_bytes(key);
    const std::vector<recording_host::write> writes = look_up(manual, typed);
    if (writes.empty()) return "--keys gives '" + printable(typed) + "', which finds no section";
    keys.insert(typed);
  }
  for (const piece& p : pieces) {
    if (p.written[0] != '*' || is_frame_line(p.written.c_str())) continue;
    std::vector<std::string> words = heading_words(p.written);
    // The words as matched, after the second character turned space, and
    // the words of the keyword text itself, up to the star that ends it.
    for (const std::string& word : heading_words(as_heading(p.written)))
      words.push_back(word);
    line_buffer line;
    line_buffer keywords;
    const std::string text = seen(p.written);
    std::memcpy(line, text.c_str(), text.size() + 1);
    make_keyword_text(line, keywords);
    std::string matched;
    for (const char* k = keywords + (keywords[1] != '\0' ? 2 : 1);; ++k) {
      if (*k == '\0' || *k == '*' || is_blank(*k)) {
        if (!matched.empty()) words.push_back(matched);
        matched.clear();
        if (*k == '\0' || *k == '*') break;
      } else {
        matched += *k;
      }
    }
    for (const std::string& word : words) {
      // A lone star finds the frame lines too; the checker's claims are for
      // keys without blanks or stars.
      if (word != "*") keys.insert(word);
    }
    // A piece of a word may show a line that every whole word finds a
    // section before it for.
    for (const char* k = keywords + (keywords[1] != '\0' ? 2 : 1); *k != '\0' && *k != '*'; ++k) {
      for (std::size_t n = 1; k[n - 1] != '\0' && !is_blank(k[n - 1]) && k[n - 1] != '*'; ++n)
        keys.insert(std::string(k, n));
    }
  }

  // Every line a finding says is never shown is never shown.
  std::vector<bool> shown_pieces(pieces.size(), false);
  std::vector<std::pair<std::string, std::string>> outputs;
  for (const std::string& key : keys) {
    const std::vector<recording_host::write> writes = look_up(manual, key);
    mark_shown(pieces, writes, shown_pieces);
    outputs.emplace_back(key, joined(writes));
  }
  // A text may begin where a row without a line end left the cursor, and
  // then runs on into the rows the DOS screen wrapped it to: texts are
  // compared without their line ends.
  const auto text_of = [](std::string rows) {
    rows.erase(std::remove(rows.begin(), rows.end(), '\n'), rows.end());
    return rows;
  };
  // A row before them may run on into their first, as a finding says.
  const auto some_key_shows = [&](const std::string& rows) {
    return std::any_of(outputs.begin(), outputs.end(), [&](const auto& o) {
      return text_of(o.second).find(text_of(rows)) != std::string::npos;
    });
  };
  // The rows of a section as its keys show it: the line after its heading,
  // the heading, that line again; the heading alone on the last line.
  const auto box_of = [&](std::size_t k) {
    if (k + 1 == pieces.size()) return shown(as_heading(pieces[k].written));
    return shown(pieces[k + 1].written) + shown(as_heading(pieces[k].written)) +
           shown(pieces[k + 1].written);
  };
  // Every listed section is shown as a section by each of its keywords.
  for (const section_entry& s : report.sections) {
    const std::size_t k = piece_at(s.line, s.column);
    for (const std::string& word : s.keywords) {
      const std::string out = joined(look_up(manual, word));
      if (text_of(out).find(text_of(box_of(k))) == std::string::npos) {
        return "--list gives line " + section_place(s) + " for keyword '" + printable(word) +
               "', which does not show it as a section: '" + printable(out) + "'";
      }
    }
  }
  for (const finding& f : report.findings) {
    if (f.kind == finding_kind::no_section) {
      for (const auto& o : outputs) {
        if (!o.second.empty()) return "no section, yet zelman " + printable(o.first) + " shows one";
      }
    }
    if (!f.shows.empty()) {
      std::string rows;
      for (const shown_row& r : f.shows) {
        const std::size_t k = piece_at(r.at.line, r.at.column);
        if (k == pieces.size()) return "a finding names a row that is not there: " + f.text;
        rows += shown(r.as_heading ? as_heading(pieces[k].written) : pieces[k].written);
      }
      if (!some_key_shows(rows)) {
        return "no key shows '" + printable(rows) + "', yet a finding says: " + f.text;
      }
    }
    if (f.kind == finding_kind::control_glyph) {
      // The line, or its piece, that holds the byte, drawn on a UTF-8 screen.
      std::size_t k = pieces.size();
      for (std::size_t j = 0; j < pieces.size(); ++j) {
        if (pieces[j].line == f.line && pieces[j].column <= f.column) k = j;
      }
      if (k == pieces.size()) return "a finding names a line that is not there: " + f.text;
      const std::string& written = pieces[k].written;
      const std::string row =
          seen(written[0] == '*' ? as_heading(written) : written).substr(0, screen_columns);
      const std::size_t at = f.column - pieces[k].column;
      std::string out(dos_screen::room(row.size()), '\0');
      dos_screen screen(true);
      dos_cursor cursor;
      out.resize(screen.draw(row.data(), row.size(), cursor, &out[0]));
      if (at >= row.size() || out.find(glyph_of(row[at])) == std::string::npos) {
        return "line " + std::to_string(f.line) + " is drawn as '" + printable(out) +
               "', yet a finding says: " + f.text;
      }
    }
    if (f.kind == finding_kind::long_line) {
      // Its length in bytes, the line end left out.
      std::size_t length = 0;
      for (const piece& p : pieces) {
        if (p.line == f.line) length += p.written.size() - (p.written.back() == '\n' ? 1 : 0);
      }
      if (f.text.rfind("line of " + std::to_string(length) + " bytes:", 0) != 0) {
        return "line " + std::to_string(f.line) + " holds " + std::to_string(length) +
               " bytes, yet a finding says: " + f.text;
      }
    }
    if (f.kind == finding_kind::tab_overflow) {
      const std::size_t k = piece_at(f.line, f.column);
      if (k == pieces.size()) return "a finding names a line that is not there: " + f.text;
      const std::string& written = pieces[k].written;
      const std::string row =
          seen(written[0] == '*' ? as_heading(written) : written).substr(0, screen_columns);
      if (!takes_more_than_a_row(row)) {
        return "line " + std::to_string(f.line) + " fits its row, yet a finding says: " + f.text;
      }
    }
    if (f.kind == finding_kind::next_line_runs_on) {
      // Its first 80 bytes, shown with no line end, leave the cursor inside
      // a row, and the next line is shown after them.
      const std::size_t k = piece_at(f.line, f.column);
      if (k == pieces.size() || k + 1 == pieces.size()) {
        return "a finding names a line with none after it: " + f.text;
      }
      const std::string& written = pieces[k].written;
      const std::string row =
          seen(written[0] == '*' ? as_heading(written) : written).substr(0, screen_columns);
      const std::string out = drawn(row);
      if (row.empty() || row.back() == '\n' ||
          (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)) {
        return "line " + std::to_string(f.line) + " ends its row, yet a finding says: " + f.text;
      }
    }
    for (const text_span& span : f.never_shown) {
      const std::size_t first = piece_at(span.first.line, span.first.column);
      if (first == pieces.size()) return "a finding names a line that is not there: " + f.text;
      // Up to the next piece that begins with a star, where the span is
      // open.
      std::size_t last = first;
      if (span.last.line == 0) {
        while (last + 1 < pieces.size() && pieces[last + 1].written[0] != '*')
          ++last;
      } else {
        last = piece_at(span.last.line, span.last.column);
        if (last == pieces.size() || last < first) {
          return "a finding names a line that is not there: " + f.text;
        }
      }
      for (std::size_t k = first; k <= last; ++k) {
        if (shown_pieces[k]) {
          return "line " + std::to_string(pieces[k].line) + ":" + std::to_string(pieces[k].column) +
                 " is shown, yet a finding says: " + f.text;
        }
      }
    }
  }
  if (!report.findings.empty()) return "";

  // A clean manual: each heading's words show its section as written.
  for (std::size_t h = 0; h < pieces.size(); ++h) {
    const std::string& heading = pieces[h].written;
    if (heading[0] != '*' || is_frame_line(heading.c_str())) continue;
    if (h + 1 == pieces.size()) return "clean, yet the heading on the last line has no frame";
    std::vector<std::string> rows = {pieces[h + 1].written, heading, pieces[h + 1].written};
    for (std::size_t j = h + 2; j < pieces.size() && !is_frame_line(pieces[j].written.c_str());
         ++j) {
      rows.push_back(pieces[j].written);
    }
    std::string block;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const bool last_of_manual = r >= 2 && h + r - 1 == pieces.size() - 1;
      if (rows[r].back() != '\n' && !last_of_manual) {
        return "clean, yet a row of the section on line " + std::to_string(pieces[h].line) +
               " has no line end: '" + printable(rows[r]) + "'";
      }
      const std::string row = seen(rows[r]).substr(0, screen_columns);
      if (takes_more_than_a_row(row)) {
        return "clean, yet a row of the section on line " + std::to_string(pieces[h].line) +
               " runs past the screen's last column: '" + printable(rows[r]) + "'";
      }
      // As written, with the line end the DOS screen's wrap puts in a file.
      block += shown(rows[r]);
    }
    for (const std::string& word : heading_words(heading)) {
      const auto out = std::find_if(outputs.begin(), outputs.end(),
                                    [&](const auto& o) { return o.first == word; });
      if (out == outputs.end()) continue;
      const std::size_t at = out->second.find(block);
      bool found = false;
      for (std::size_t a = at; a != std::string::npos; a = out->second.find(block, a + 1)) {
        if (a == 0 || out->second[a - 1] == '\n') found = true;
      }
      if (!found) {
        return "clean, yet zelman " + printable(word) + " does not show the section on line " +
               std::to_string(pieces[h].line) + " as written: it shows '" + printable(out->second) +
               "'";
      }
    }
  }
  return "";
}

}  // namespace check_claims

#endif  // ZELMAN_TESTS_CHECK_CLAIMS_H_
