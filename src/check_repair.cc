// The repairs findings carry, made in a manual's own bytes: the repaired
// text, a unified diff of it, and each repair as an editor's fix-it line.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "check.h"

namespace {

// A repair's edit in the manual's bytes: [first, last) replaced by text.
struct byte_edit {
  std::size_t first;
  std::size_t last;
  std::string text;
};

// The bytes where each line begins, and the manual's own line end.
class line_index {
 public:
  explicit line_index(const std::string& text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
      starts_.push_back(at + 1);
    const std::size_t lf = text.find('\n');
    cr_lf_ = lf != std::string::npos && lf != 0 && text[lf - 1] == '\r';
  }

  // The byte of a place, its column counted without CRs; one past a line's
  // last byte stands before its line end.
  std::size_t offset_of(const text_place& p) const {
    if (p.line == 0 || p.line > starts_.size()) return text_.size();
    std::size_t at = starts_[p.line - 1];
    for (std::size_t n = 1; n < p.column && at < text_.size() && text_[at] != '\n'; ++at) {
      if (text_[at] != '\r') ++n;
    }
    // Past the last byte: before the line end, a CR LF's CR included.
    return at;
  }

  // The start of the line that holds byte `at`, and the end of that line,
  // after its line feed.
  std::size_t line_start(std::size_t at) const {
    return *(std::upper_bound(starts_.begin(), starts_.end(), at) - 1);
  }
  std::size_t line_end(std::size_t at) const {
    const std::size_t lf = text_.find('\n', at);
    return lf == std::string::npos ? text_.size() : lf + 1;
  }
  std::size_t line_number(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) -
                                    starts_.begin());
  }

  // `text` with each line feed made the manual's own line end.
  std::string own_line_ends(const std::string& text) const {
    if (!cr_lf_) return text;
    std::string out;
    for (const char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }

 private:
  const std::string& text_;
  std::vector<std::size_t> starts_;
  bool cr_lf_ = false;
};

// Every repair of `findings` as edits of bytes, in order; one that overlaps
// an edit before it is left for a later run.
std::vector<byte_edit> edits_of(const line_index& index, const std::vector<finding>& findings) {
  std::vector<byte_edit> edits;
  for (const finding& f : findings) {
    std::transform(f.repair.begin(), f.repair.end(), std::back_inserter(edits),
                   [&](const text_edit& e) {
                     return byte_edit{index.offset_of(e.from), index.offset_of(e.to),
                                      index.own_line_ends(e.text)};
                   });
  }
  std::stable_sort(edits.begin(), edits.end(),
                   [](const byte_edit& a, const byte_edit& b) { return a.first < b.first; });
  std::vector<byte_edit> kept;
  for (byte_edit& e : edits) {
    if (!kept.empty() && e.first < kept.back().last) continue;
    if (!kept.empty() && e.first == kept.back().first && e.last == e.first &&
        kept.back().last == kept.back().first) {
      continue;  // two insertions at one place: the first is kept
    }
    kept.push_back(std::move(e));
  }
  return kept;
}

// The lines of `text`, each with its line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// A line of a diff: its mark, the line, and a note where it has no line end.
std::string diff_line(char mark, const std::string& line) {
  std::string out = mark + line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
  return out;
}

// "START,COUNT" of a hunk's side, as diff writes it.
std::string hunk_range(std::size_t start, std::size_t count) {
  if (count == 0) return std::to_string(start == 0 ? 0 : start - 1) + ",0";
  if (count == 1) return std::to_string(start);
  return std::to_string(start) + "," + std::to_string(count);
}

// What a fix-it's text holds, escaped as clang escapes it.
std::string escaped(const std::string& text) {
  static const char digits[] = "01234567";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '"') {
      out += '\\';
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      out += '\\';
      out += digits[c >> 6];
      out += digits[(c >> 3) & 7];
      out += digits[c & 7];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

bool has_repair(const std::vector<finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const finding& f) { return !f.repair.empty(); });
}

std::string repaired_text(const std::string& text, const std::vector<finding>& findings) {
  const line_index index(text);
  std::string out;
  std::size_t from = 0;
  for (const byte_edit& e : edits_of(index, findings)) {
    out.append(text, from, e.first - from).append(e.text);
    from = e.last;
  }
  return out.append(text, from, std::string::npos);
}

std::string fixed_text(const std::string& text, const char* key_forms) {
  std::string fixed = text;
  manual_report report = check_manual_text(fixed, key_forms);
  for (int round = 0; round != 8 && has_repair(report.findings); ++round) {
    fixed = repaired_text(fixed, report.findings);
    report = check_manual_text(fixed, key_forms);
  }
  return fixed;
}

std::string repair_diff(const std::string& name, const std::string& text,
                        const std::vector<finding>& findings) {
  constexpr std::size_t context = 3;
  const line_index index(text);
  // Each edit as whole lines: the old lines it touches and the new ones
  // that stand for them.
  struct change {
    std::size_t old_first;  // line number from 1
    std::vector<std::string> old_lines;
    std::vector<std::string> new_lines;
  };
  std::vector<change> changes;
  const std::vector<byte_edit> edits = edits_of(index, findings);
  for (std::size_t k = 0; k < edits.size();) {
    // The edits whose lines meet are one change: the whole lines from the
    // first one's to the last one's, an insertion at a line's start taking
    // no line.
    const std::size_t start = index.line_start(edits[k].first);
    std::size_t end = start;
    std::size_t last = k;
    for (; last < edits.size() && (last == k || index.line_start(edits[last].first) < end);
         ++last) {
      const byte_edit& e = edits[last];
      const bool at_line_start = e.last == index.line_start(e.last);
      end = std::max(end, at_line_start && (e.last != e.first || e.first == start)
                              ? e.last
                              : index.line_end(e.last));
    }
    std::string new_text;
    std::size_t from = start;
    for (std::size_t e = k; e < last; ++e) {
      new_text.append(text, from, edits[e].first - from).append(edits[e].text);
      from = edits[e].last;
    }
    new_text.append(text, from, end - from);
    changes.push_back(
        {index.line_number(start), lines_of(text.substr(start, end - start)), lines_of(new_text)});
    k = last;
  }
  if (changes.empty()) return "";
  const std::vector<std::string> old_lines = lines_of(text);
  std::string out = "--- " + name + "\n+++ " + name + "\n";
  long shift = 0;  // new line numbers less old ones, before the hunk
  for (std::size_t k = 0; k < changes.size();) {
    // A hunk takes in the changes whose contexts meet.
    std::size_t last = k;
    while (last + 1 < changes.size() &&
           changes[last + 1].old_first <=
               changes[last].old_first + changes[last].old_lines.size() + 2 * context) {
      ++last;
    }
    const std::size_t first_line =
        changes[k].old_first > context ? changes[k].old_first - context : 1;
    const std::size_t end_line = std::min(
        old_lines.size() + 1, changes[last].old_first + changes[last].old_lines.size() + context);
    std::string body;
    std::size_t old_count = 0;
    std::size_t new_count = 0;
    std::size_t line = first_line;
    long hunk_shift = 0;
    for (std::size_t c = k; c <= last; ++c) {
      for (; line < changes[c].old_first; ++line, ++old_count, ++new_count)
        body += diff_line(' ', old_lines[line - 1]);
      for (const std::string& l : changes[c].old_lines)
        body += diff_line('-', l);
      for (const std::string& l : changes[c].new_lines)
        body += diff_line('+', l);
      old_count += changes[c].old_lines.size();
      new_count += changes[c].new_lines.size();
      hunk_shift += static_cast<long>(changes[c].new_lines.size()) -
                    static_cast<long>(changes[c].old_lines.size());
      line += changes[c].old_lines.size();
    }
    for (; line < end_line; ++line, ++old_count, ++new_count)
      body += diff_line(' ', old_lines[line - 1]);
    const auto new_first = static_cast<std::size_t>(static_cast<long>(first_line) + shift);
    out += "@@ -" + hunk_range(first_line, old_count) + " +" + hunk_range(new_first, new_count) +
           " @@\n" + body;
    shift += hunk_shift;
    k = last + 1;
  }
  return out;
}

std::string format_fixits(const std::string& file, const finding& f) {
  std::string out;
  for (const text_edit& e : f.repair) {
    out += "fix-it:\"" + escaped(file) + "\":{" + std::to_string(e.from.line) + ":" +
           std::to_string(e.from.column) + "-" + std::to_string(e.to.line) + ":" +
           std::to_string(e.to.column) + "}:\"" + escaped(e.text) + "\"\n";
  }
  return out;
}
