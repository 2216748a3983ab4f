// The manual checker: the manual's lines as zelman's reader gives them, and
// what zelman will do with each that its author may not expect.
#include "check.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "dos_screen.h"
#include "host.h"
#include "manual.h"
#include "manual_source.h"

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);
constexpr char ctrl_z = 0x1A;
constexpr unsigned char esc = 0x1B;
// zelman shows this many characters of a line; the rest are cut.
constexpr std::size_t shown_columns = 80;

// One line as zelman reads it: a whole physical line, or one piece of a
// longer one.
struct chunk {
  std::size_t line;    // the physical line, from 1
  std::size_t column;  // the character of that line the piece begins at, from 1
  std::size_t size;    // its characters, a line feed included
  bool ends_line;      // it ends with the line's line feed
  std::string text;    // what zelman sees of it: up to a zero byte
  // Where a zero byte stands that hides bytes after it, or none.
  std::size_t zero_at;
};

std::vector<chunk> read_chunks(const std::string& text) {
  std::vector<chunk> chunks;
  memory_manual manual(text);
  // The reader's block is large; it is kept off the stack.
  std::vector<char> block(large_manual_block_size);
  manual_reader reader(manual, {block.data(), block.size()});
  line_buffer line;
  std::size_t line_number = 1;
  std::size_t column = 1;
  std::size_t held = 0;
  for (;;) {
    // The reader copies a chunk and its terminator only, so a zero-filled
    // buffer shows the bytes that follow a zero byte inside the chunk.
    std::memset(line, 0, sizeof line);
    if (reader.read_line(line) == 0) break;
    held = line_chars;
    while (held != 0 && line[held - 1] == '\0')
      --held;
    chunk c;
    c.line = line_number;
    c.column = column;
    c.ends_line = held != 0 && line[held - 1] == '\n';
    // A chunk that stops short of a line feed fills the buffer, unless the
    // manual ends there; the last one is set right below.
    c.size = c.ends_line ? held : line_chars;
    c.text = line;
    c.zero_at = c.text.size() < held ? c.text.size() : none;
    chunks.push_back(c);
    if (c.ends_line) {
      ++line_number;
      column = 1;
    } else {
      column += line_chars;
    }
  }
  // A zero byte at the very end hides nothing.
  if (!chunks.empty() && !chunks.back().ends_line) chunks.back().size = held;
  return chunks;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_blank_line(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return is_blank(c) || c == '\n'; });
}

// The stars of a line made of stars alone, blanks around them allowed; 0 for
// any other line.
std::size_t stars_only(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin != end && is_blank(text[begin]))
    ++begin;
  while (end != begin && (is_blank(text[end - 1]) || text[end - 1] == '\n'))
    --end;
  if (begin == end || text.find_first_not_of('*', begin) < end) return 0;
  return end - begin;
}

// A byte for a message: itself when it is printable ASCII, else in hex.
std::string byte_name(unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  if (c > ' ' && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  return std::string("byte ") + digits[c >> 4] + digits[c & 0xF] + "h";
}

std::string hex(unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string() + digits[c >> 4] + digits[c & 0xF] + "h";
}

// "characters 81 to 99" or "character 81".
std::string characters(std::size_t first, std::size_t last) {
  if (first == last) return "character " + std::to_string(first);
  return "characters " + std::to_string(first) + " to " + std::to_string(last);
}

// Where the first byte of `text` stands that a terminal is shown as a glyph,
// as zelman draws it there; none when there is no such byte.
std::size_t first_glyph_byte(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t colour = colour_code_size(bytes + i, text.size() - i);
    if (colour != 0) {
      i += colour - 1;
      continue;
    }
    if (drawn_as_glyph(bytes[i])) return i;
  }
  return none;
}

// The words of a heading's keywords, as written in the line shown.
std::vector<std::string> words_of(const std::string& keywords) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : keywords + ' ') {
    if (is_blank(c) || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), ascii_upper);
  return text;
}

// Walks the chunks of one manual as an author lays a manual out (a box of
// frame line, heading line and frame line, then the body) and reports where
// zelman will read it otherwise.
class checker {
 public:
  explicit checker(const std::string& text) : text_(text), chunks_(read_chunks(text)) {}

  manual_report run() {
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
      check_bytes(i);
      walk(i);
    }
    if (state_ == state::heading && box_heading_ + 1 == chunks_.size()) {
      note(chunks_[box_heading_],
           "heading is the manual's last line: zelman shows it alone, "
           "without its frame lines");
    }
    check_line_lengths();
    check_ctrl_z();
    if (report_.sections.empty()) {
      report_.findings.push_back({0, 0, true,
                                  "no section: zelman finds no box of a frame line, a heading "
                                  "line and a frame line in this manual"});
    }
    std::stable_sort(report_.findings.begin(), report_.findings.end(),
                     [](const finding& a, const finding& b) {
                       if (a.line != b.line) return a.line != 0 && (b.line == 0 || a.line < b.line);
                       return a.column < b.column;
                     });
    return std::move(report_);
  }

 private:
  enum class state {
    before_box,  // no box yet
    frame,       // after a frame line: a heading should follow
    heading,     // after a box's heading: its frame line should follow
    body,        // in a section's body
    lost,        // after a frame line that opened no box, blank lines only since
  };
  enum class kind { frame, star, text, blank };

  void note(const chunk& c, const std::string& text, std::size_t column = 0) {
    report_.findings.push_back({c.line, column != 0 ? column : c.column, false, text});
  }

  // What a message calls a chunk: a line, or a piece of a longer one.
  static std::string what(const chunk& c) {
    if (c.column == 1) return "line";
    return "piece from character " + std::to_string(c.column);
  }

  bool is_heading_like(std::size_t i) const {
    return i < chunks_.size() && chunks_[i].text[0] == '*' &&
           !is_frame_line(chunks_[i].text.c_str()) && stars_only(chunks_[i].text) == 0;
  }

  // A line of stars that falls short of a frame line: reported, and then
  // taken as the frame line its author meant.
  bool near_frame(std::size_t i) {
    const chunk& c = chunks_[i];
    const std::size_t stars = stars_only(c.text);
    if (stars < frame_stars / 2 || is_frame_line(c.text.c_str())) return false;
    if (c.text[0] == '*') {
      note(c, what(c) + " of " + std::to_string(stars) +
                  " stars is no frame line (that takes 40): zelman ends no section at it, and "
                  "tests it as a heading");
      return true;
    }
    // Stars set in from the margin show a box as an example; only next to a
    // heading line were they meant as a frame.
    if (!is_heading_like(i + 1) && !(i != 0 && is_heading_like(i - 1))) return false;
    note(c, what(c) +
                " of stars does not begin at the margin, so it is no frame line: "
                "zelman ends no section at it, and shows it as text");
    return true;
  }

  kind kind_of(std::size_t i) {
    const std::string& text = chunks_[i].text;
    if (is_frame_line(text.c_str()) || near_frame(i)) return kind::frame;
    if (text[0] == '*') return kind::star;
    return is_blank_line(text) ? kind::blank : kind::text;
  }

  void walk(std::size_t i) {
    const chunk& c = chunks_[i];
    const kind k = kind_of(i);
    switch (state_) {
      case state::heading:
        if (k == kind::frame) {
          state_ = state::body;
          return;
        }
        note(c, what(c) +
                    " after a heading is no frame line: zelman shows it twice, "
                    "above and below the heading");
        // A second heading line is still a heading of this box.
        if (k != kind::star) state_ = state::body;
        return;
      case state::frame:
        if (k == kind::star) {
          heading(i);
          return;
        }
        if (k == kind::frame) {
          frame_ = i;
          return;
        }
        // The frame line under a starred line that stood outside a box
        // closes that line's makeshift box.
        if (after_star_) {
          state_ = state::body;
          after_star_ = false;
          return;
        }
        state_ = state::lost;
        break;
      case state::lost:
      case state::before_box:
      case state::body:
        break;
    }
    after_star_ = false;
    switch (k) {
      case kind::frame:
        after_star_ = state_ == state::body && i != 0 && chunks_[i - 1].text[0] == '*' &&
                      !is_frame_line(chunks_[i - 1].text.c_str());
        state_ = state::frame;
        frame_ = i;
        return;
      case kind::star:
        note(c, what(c) +
                    " begins with '*' outside a box: zelman tests it as a "
                    "heading, and a key found in it shows it as a section of "
                    "its own");
        state_ = state::body;
        return;
      case kind::text:
        if (state_ == state::lost) {
          const chunk& f = chunks_[frame_];
          note(f, (f.column == 1 ? "frame line" : what(f) + " is a frame line that") +
                      " opens no box: zelman ends a section at it, and never shows the text "
                      "after it up to the next heading");
          state_ = state::body;
        } else if (state_ == state::before_box) {
          if (!text_before_box_) note(c, "text before the first box: zelman never shows it");
          text_before_box_ = true;
        }
        return;
      case kind::blank:
        return;
    }
  }

  void heading(std::size_t i) {
    const chunk& c = chunks_[i];
    state_ = state::heading;
    box_heading_ = i;
    line_buffer line;
    line_buffer keywords;
    std::memcpy(line, c.text.c_str(), c.text.size() + 1);
    make_keyword_text(line, keywords);
    const std::string keyword_text = keywords;
    const bool second_star = keyword_text.size() > 2 && keyword_text.back() == '*';

    const bool lone_star = c.text.size() > 1 && c.text[1] == '\n';
    if (lone_star) {
      note(c,
           "heading is a lone star: zelman shows its line end as a space, so the line shown "
           "after it runs on in the same row");
    } else if (c.text.size() > 1 && c.text[1] != ' ') {
      note(c,
           "no space after the heading's first star: zelman shows and matches the heading with "
           "its second character, " +
               byte_name(static_cast<unsigned char>(c.text[1])) + ", replaced by a space",
           c.column + 1);
    }
    if (!second_star && !lone_star) {
      note(c,
           "heading has no second star: zelman takes its whole text, title included, for "
           "its keywords");
    } else if (second_star && is_blank_line(keyword_text.substr(2, keyword_text.size() - 3))) {
      note(c,
           "heading has no keywords between its stars: only a key of stars and spaces "
           "finds it");
    }
    const auto high = std::find_if(keyword_text.begin(), keyword_text.end(),
                                   [](char b) { return static_cast<unsigned char>(b) > 0x7F; });
    if (high != keyword_text.end()) {
      note(c,
           "keywords hold " + byte_name(static_cast<unsigned char>(*high)) +
               ": zelman compares bytes above 7Fh as they are, so a key finds them only in "
               "the letter case written",
           c.column + static_cast<std::size_t>(high - keyword_text.begin()));
    }

    // The keywords as written: the line shown, to the end of its keyword
    // text.
    const std::string shown = line;
    std::string title;
    std::string written = shown.substr(0, keyword_text.size());
    if (second_star) {
      written = written.substr(1, written.size() - 2);
      title = shown.substr(keyword_text.size());
    } else {
      written = written.substr(1);
    }
    const auto last = title.find_last_not_of(" \t\n");
    const auto first = title.find_first_not_of(" \t");
    title = last == std::string::npos ? "" : title.substr(first, last + 1 - first);
    std::string listed = keyword_text;
    if (!listed.empty() && listed.back() == '\n') listed.pop_back();
    report_.sections.push_back({c.line, listed, title, words_of(written)});
  }

  // A zero byte and control bytes, each once a line.
  void check_bytes(std::size_t i) {
    const chunk& c = chunks_[i];
    if (c.column == 1) glyph_reported_ = false;
    if (c.zero_at != none) {
      const std::size_t at = c.column + c.zero_at;
      std::string rest =
          "the rest of the line after it, its line end too, so the next line "
          "runs on in the same row";
      if (!c.ends_line) rest = characters(at + 1, c.column + c.size - 1) + " after it";
      note(c,
           "zero byte at character " + std::to_string(at) +
               ": zelman neither shows nor "
               "matches " +
               rest,
           at);
    }
    const std::size_t glyph = first_glyph_byte(c.text);
    if (glyph != none && !glyph_reported_) {
      glyph_reported_ = true;
      const auto b = static_cast<unsigned char>(c.text[glyph]);
      const std::size_t at = c.column + glyph;
      const std::string where = " at character " + std::to_string(at);
      if (b == esc) {
        note(c, "Esc" + where + " begins no colour code: zelman draws it on a terminal as a glyph",
             at);
      } else {
        note(c, "control byte " + hex(b) + where + ": zelman draws it on a terminal as a glyph",
             at);
      }
    }
  }

  void check_line_lengths() {
    for (std::size_t first = 0; first < chunks_.size();) {
      std::size_t end = first;
      std::size_t size = 0;
      while (end < chunks_.size() && chunks_[end].line == chunks_[first].line) {
        size += chunks_[end].size;
        ++end;
      }
      const chunk& last = chunks_[end - 1];
      const std::size_t length = size - (last.ends_line ? 1 : 0);
      const std::size_t pieces = end - first;
      const std::string of = "line of " + std::to_string(length) + " characters: zelman ";
      if (pieces == 1 && length > shown_columns) {
        note(chunks_[first],
             of + "cuts it to 80 columns, so " + characters(shown_columns + 1, length) +
                 " never show",
             shown_columns + 1);
      } else if (pieces > 1) {
        // The characters of each piece past the 80th, as first and last.
        std::vector<std::pair<std::size_t, std::size_t>> hidden;
        for (std::size_t i = first; i < end; ++i) {
          const chunk& c = chunks_[i];
          const std::size_t visible = c.size - (c.ends_line ? 1 : 0);
          if (visible > shown_columns) {
            hidden.emplace_back(c.column + shown_columns, c.column + visible - 1);
          }
        }
        std::string text = of + "reads it as " + std::to_string(pieces) +
                           " lines of at most 99 characters and cuts each to 80 columns";
        if (hidden.size() > 3) {
          text += ", so characters 81 to 99 of every piece of 99 never show";
        } else if (!hidden.empty()) {
          text += ", so characters ";
          for (std::size_t h = 0; h < hidden.size(); ++h) {
            if (h != 0) text += h + 1 == hidden.size() ? " and " : ", ";
            text += std::to_string(hidden[h].first);
            if (hidden[h].second != hidden[h].first)
              text += " to " + std::to_string(hidden[h].second);
          }
          text += " never show";
        }
        if (last.size == 1 && last.ends_line) text += "; its line end alone makes an empty line";
        note(chunks_[first], text, shown_columns + 1);
      }
      first = end;
    }
  }

  void check_ctrl_z() {
    const std::size_t at = text_.find(ctrl_z);
    if (at == std::string::npos) return;
    // A Ctrl-Z that only line ends follow marks the end, as DOS editors
    // wrote it.
    if (text_.find_first_not_of("\r\n\x1a", at) == std::string::npos) return;
    std::size_t line = 1;
    std::size_t column = 1;
    if (!chunks_.empty()) {
      const chunk& c = chunks_.back();
      line = c.ends_line ? c.line + 1 : c.line;
      column = c.ends_line ? 1 : c.column + c.size;
    }
    report_.findings.push_back({line, column, true,
                                "Ctrl-Z at character " + std::to_string(column) +
                                    ": zelman reads no further, and never shows the rest of "
                                    "the file"});
  }

  const std::string& text_;
  std::vector<chunk> chunks_;
  manual_report report_;
  state state_ = state::before_box;
  std::size_t frame_ = 0;        // the last frame line
  std::size_t box_heading_ = 0;  // the last box's heading
  bool after_star_ = false;      // the frame line follows a starred line outside a box
  bool text_before_box_ = false;
  bool glyph_reported_ = false;
};

}  // namespace

manual_report check_manual_text(const std::string& text) {
  return checker(text).run();
}

bool read_open_manual(host& h, std::string& text) {
  char block[64 * 1024];
  for (;;) {
    const long got = h.read_manual(block, sizeof block);
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(block, static_cast<std::size_t>(got));
  }
}

std::string format_finding(const std::string& file, const finding& f) {
  std::string line = file + ":";
  if (f.line != 0) line += std::to_string(f.line) + ":";
  return line + (f.error ? " error: " : " warning: ") + f.text + "\n";
}

std::vector<std::string> unique_keywords(const std::vector<section_entry>& sections) {
  std::map<std::string, std::string> by_upper;
  for (const section_entry& s : sections) {
    for (const std::string& word : s.keywords)
      by_upper.emplace(upper(word), word);
  }
  std::vector<std::string> words(by_upper.size());
  std::transform(
      by_upper.begin(), by_upper.end(), words.begin(),
      [](const std::pair<const std::string, std::string>& entry) { return entry.second; });
  return words;
}
