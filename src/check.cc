// The manual checker: the manual's lines as zelman's reader gives them, and
// what zelman will do with each that its author may not expect.
#include "check.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "colour_code.h"
#include "console.h"
#include "dos_screen.h"
#include "host.h"
#include "manual.h"
#include "manual_source.h"

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);
// The screen's TAB stops.
constexpr std::size_t tab_stop = 8;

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
  for (std::size_t size; (size = reader.read_line(line)) != 0;) {
    chunk c;
    c.line = line_number;
    c.column = column;
    c.size = size;
    c.ends_line = line[size - 1] == '\n';
    c.text = line;
    c.zero_at = c.text.size() < size ? c.text.size() : none;
    chunks.push_back(c);
    if (c.ends_line) {
      ++line_number;
      column = 1;
    } else {
      column += size;
    }
  }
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

std::string hex(unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string() + digits[c >> 4] + digits[c & 0xF] + "h";
}

// A byte for a message: itself when it is printable ASCII, else in hex.
std::string byte_name(unsigned char c) {
  if (c > ' ' && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  return "byte " + hex(c);
}

// "characters 81 to 99" or "character 81".
std::string characters(std::size_t first, std::size_t last) {
  if (first == last) return "character " + std::to_string(first);
  return "characters " + std::to_string(first) + " to " + std::to_string(last);
}

// "characters 81 to 99 never show" or "character 81 never shows".
std::string never_show(std::size_t first, std::size_t last) {
  return characters(first, last) + (first == last ? " never shows" : " never show");
}

std::string upper(std::string text) {
  upcase_in_place(&text[0]);
  return text;
}

std::string without_line_end(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// What the screen shows of a chunk: its first screen_columns bytes.
std::string shown_part(const std::string& text) {
  return text.substr(0, screen_columns);
}

// The chunk as a heading is shown: its second character a space.
std::string as_heading(std::string text) {
  if (text.size() > 1) text[1] = ' ';
  return text;
}

// Where the first byte of `shown` stands that a terminal is shown as a glyph,
// or none. The screen's drawing decides: a control byte the end of the text
// breaks off from a colour code is left out, not drawn.
std::size_t first_glyph_byte(const std::string& shown) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
  std::size_t first = none;
  for (std::size_t i = 0; i < shown.size() && first == none; ++i) {
    const std::size_t colour = colour_code_size(bytes + i, shown.size() - i);
    if (colour != 0) {
      i += colour - 1;
    } else if (drawn_as_glyph(bytes[i])) {
      first = i;
    }
  }
  if (first == none) return none;
  // On a terminal that is not UTF-8 every glyph is drawn as '?', so more of
  // them than the text holds tell that one is drawn; only the last control
  // byte can be one that is left out.
  std::string out(dos_screen::growth * shown.size(), '\0');
  dos_screen screen(false);
  out.resize(screen.draw(shown.data(), shown.size(), &out[0]));
  const auto marks = [](const std::string& s) { return std::count(s.begin(), s.end(), '?'); };
  return marks(out) > marks(shown) ? first : none;
}

// The column the screen ends a shown text at, TAB stops every tab_stop
// columns and colour codes taking none; each other byte takes one.
std::size_t end_column(const std::string& shown) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
  std::size_t column = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::size_t colour = colour_code_size(bytes + i, shown.size() - i);
    if (colour != 0) {
      i += colour - 1;
    } else if (bytes[i] == '\t') {
      column = (column / tab_stop + 1) * tab_stop;
    } else if (bytes[i] != '\n') {
      ++column;
    }
  }
  return column;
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

// A star line's keyword text, as keys are matched against it.
std::string keyword_text_of(const std::string& text) {
  line_buffer line;
  line_buffer keywords;
  std::memcpy(line, text.c_str(), text.size() + 1);
  make_keyword_text(line, keywords);
  return keywords;
}

// The keyword text without its "* " and its second star: what keys are
// meant to be found in. Empty for the frame lines' own text, and for a lone
// star.
std::string keyword_part(const std::string& keyword_text) {
  if (keyword_text.size() <= 2) return "";
  std::string part = keyword_text.substr(2);
  if (part.back() == '*') part.pop_back();
  return part;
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
      check_width(i);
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
                                  "line with keywords and a frame line in this manual"});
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
    frame,       // after a frame line: a heading follows
    heading,     // after a box's heading: its frame line should follow
    body,        // in a section's body, or after a line outside a box
  };
  enum class kind { frame, near_frame, star, text };

  finding& note(const chunk& c, const std::string& text, std::size_t column = 0) {
    report_.findings.push_back({c.line, column != 0 ? column : c.column, false, text});
    return report_.findings.back();
  }

  // What a message calls a chunk: a line, or a piece of a longer one.
  static std::string what(const chunk& c) {
    if (c.column == 1) return "line";
    return "piece from character " + std::to_string(c.column);
  }

  bool is_star(std::size_t i) const { return i < chunks_.size() && chunks_[i].text[0] == '*'; }
  bool is_frame(std::size_t i) const {
    return i < chunks_.size() && is_frame_line(chunks_[i].text.c_str());
  }
  bool is_heading_like(std::size_t i) const {
    return is_star(i) && !is_frame(i) && stars_only(chunks_[i].text) == 0;
  }
  // Whether a key without blanks finds the star line `i`: its keyword text
  // holds more than the frame lines' own.
  bool word_findable(std::size_t i) const {
    if (!is_star(i)) return false;
    const std::string part = keyword_part(keyword_text_of(chunks_[i].text));
    return !is_blank_line(part);
  }

  // A line of stars that falls short of a frame line: reported, and taken as
  // the frame line its author meant where a heading stands beside it.
  bool near_frame(std::size_t i) {
    const chunk& c = chunks_[i];
    const std::size_t stars = stars_only(c.text);
    if (stars < frame_stars / 2 || is_frame(i)) return false;
    const bool beside_heading = is_heading_like(i + 1) || (i != 0 && is_heading_like(i - 1));
    if (c.text[0] == '*') {
      note(c, what(c) + " of " + std::to_string(stars) + " stars is no frame line (that takes " +
                  std::to_string(frame_stars) +
                  "): zelman ends no section at it, and tests it as a heading");
      return beside_heading;
    }
    // Stars set in from the margin show a box as an example; only next to a
    // heading line were they meant as a frame.
    if (!beside_heading) return false;
    note(c, what(c) +
                " of stars does not begin at the margin, so it is no frame line: "
                "zelman ends no section at it, and shows it as text");
    return true;
  }

  kind kind_of(std::size_t i) {
    if (is_frame(i)) return kind::frame;
    const bool stars = stars_only(chunks_[i].text) >= frame_stars / 2;
    if (near_frame(i)) return kind::near_frame;
    // A short line of stars at the margin has been reported already.
    if (is_star(i) && !stars) return kind::star;
    return kind::text;
  }

  void walk(std::size_t i) {
    const chunk& c = chunks_[i];
    const kind k = kind_of(i);
    if (k == kind::frame || k == kind::near_frame) {
      frame_line(i, k == kind::near_frame);
      return;
    }
    if (k == kind::star) {
      if (state_ == state::frame) {
        heading(i);
      } else if (state_ == state::heading) {
        note(c, what(c) +
                    " after a heading is no frame line: zelman shows it twice, "
                    "above and below the heading");
        // Its keys show the box's frame line and body.
        heading(i);
      } else {
        outside_box(i);
      }
      return;
    }
    if (state_ == state::heading) {
      note(c, what(c) +
                  " after a heading is no frame line: zelman shows it twice, "
                  "above and below the heading");
      state_ = state::body;
    } else if (state_ == state::before_box && !text_before_box_ && !is_blank_line(c.text)) {
      note(c, "text before the first box: zelman never shows it").never_shown = {place(i)};
      text_before_box_ = true;
    }
  }

  text_place place(std::size_t i) const { return {chunks_[i].line, chunks_[i].column}; }

  void frame_line(std::size_t i, bool near) {
    const chunk& c = chunks_[i];
    if (state_ == state::heading) {
      // The frame line under a heading, shown above and below it.
      state_ = state::body;
      if (near) return;
      if (!c.ends_line && c.zero_at == none && c.text.size() < screen_columns) {
        note(c,
             "frame line under a heading is the manual's last line and has no line end: "
             "zelman shows it twice, and the first time the heading runs on in its row");
      }
      const std::size_t top = box_heading_ - 1;
      if (frame_ == top && is_frame(top) && !word_findable(top - 1) &&
          without_line_end(shown_part(chunks_[top].text)) != without_line_end(shown_part(c.text))) {
        const chunk& t = chunks_[top];
        note(t, (t.column == 1 ? "frame line" : what(t) + ", a frame line") +
                    std::string(" above a heading is never shown: zelman shows the frame line "
                                "under the heading in its place"))
            .never_shown = {place(top)};
      }
      return;
    }
    frame_ = i;
    const bool heading_follows = is_star(i + 1) && !is_frame(i + 1);
    if (near || (i != 0 && word_findable(i - 1))) {
      // The frame line under a starred line outside a box closes that line's
      // makeshift box; it is shown with it.
      state_ = heading_follows ? state::frame : state::body;
      return;
    }
    if (heading_follows) {
      state_ = state::frame;
      return;
    }
    // A frame line that opens no box ends a section, and nothing up to the
    // next star line shows.
    state_ = state::body;
    finding& f = note(c, "");
    f.never_shown.push_back(place(i));
    bool text_lost = false;
    for (std::size_t j = i + 1; j < chunks_.size() && !is_star(j); ++j) {
      f.never_shown.push_back(place(j));
      text_lost = text_lost || !is_blank_line(chunks_[j].text);
    }
    f.text = (c.column == 1 ? "frame line" : what(c) + " is a frame line that") +
             std::string(" opens no box: zelman ends a section at it, and never shows it") +
             (text_lost ? " or the text after it up to the next line that begins with '*'" : "");
  }

  void outside_box(std::size_t i) {
    const chunk& c = chunks_[i];
    const std::string keyword_text = without_line_end(keyword_text_of(c.text));
    std::string text = what(c) + " begins with '*' outside a box: zelman tests it as a heading";
    if (keyword_text == frame_keyword_text) {
      text += std::string(", and its keyword text is the frame lines' own, '") +
              frame_keyword_text +
              "': only a key of spaces and stars finds it, and every frame line too";
    } else if (!word_findable(i)) {
      text += ", and only a key of spaces, TABs, line ends and stars finds it";
    } else {
      text += ", and a key found in '" + keyword_text + "' shows it as a section of its own";
      const std::string changed =
          c.text.size() > 1 && c.text[1] != ' ' ? ", its second character replaced by a space" : "";
      text += i + 1 < chunks_.size()
                  ? changed + ", with the line after it above and below it"
                  : ": the line alone, as it is the manual's last line" + changed;
    }
    note(c, text);
    state_ = state::body;
  }

  void heading(std::size_t i) {
    const chunk& c = chunks_[i];
    state_ = state::heading;
    box_heading_ = i;
    const std::string keyword_text = keyword_text_of(c.text);
    const std::string part = keyword_part(keyword_text);
    const bool second_star = keyword_text.size() > 2 && keyword_text.back() == '*';

    if (part.empty()) {
      note(c, std::string(c.text.size() > 1 && c.text[1] == '\n' ? "heading is a lone star"
                                                                 : "heading has no keywords") +
                  ": the keys that find it, of stars and spaces, find the frame lines' keyword "
                  "text '" +
                  frame_keyword_text + "' too, so zelman shows frame lines as headings for them");
      return;
    }
    if (c.text.size() > 1 && c.text[1] != ' ') {
      note(c,
           "no space after the heading's first star: zelman shows and matches the heading with "
           "its second character, " +
               byte_name(static_cast<unsigned char>(c.text[1])) + ", replaced by a space",
           c.column + 1);
    }
    if (!second_star) {
      note(c, std::string("heading has no second star: zelman takes its whole text") +
                  (c.zero_at != none ? " up to its zero byte" : "") +
                  ", title included, for its keywords");
    } else if (is_blank_line(part)) {
      note(c,
           "heading has no words between its stars: only a key made of its blanks and stars "
           "finds it");
    } else {
      // The star that ends the keyword text, inside a word.
      const std::size_t star = keyword_text.size() - 1;
      const char before = c.text[star - 1];
      const char after = star + 1 < c.text.size() ? c.text[star + 1] : '\n';
      if (!is_blank(before) || !(is_blank(after) || after == '\n')) {
        std::size_t begin = star;
        while (begin > 2 && !is_blank(c.text[begin - 1]))
          --begin;
        std::size_t end = star;
        while (end < c.text.size() && !is_blank(c.text[end]) && c.text[end] != '\n')
          ++end;
        note(c,
             "star at character " + std::to_string(c.column + star) + ", inside '" +
                 c.text.substr(begin, end - begin) +
                 "', ends the keyword text: zelman matches "
                 "keys against '" +
                 keyword_text + "' alone, not the words after that star",
             c.column + star);
      }
    }
    const auto high = std::find_if(keyword_text.begin(), keyword_text.end(),
                                   [](char b) { return static_cast<unsigned char>(b) > 0x7F; });
    if (high != keyword_text.end()) {
      note(c,
           "keywords hold " + byte_name(static_cast<unsigned char>(*high)) +
               ": zelman compares bytes above 7Fh as they are, in the letter case written, "
               "whatever a screen draws for them: a key finds them when it holds these very "
               "bytes, or, typed in a UTF-8 locale, the code page 437 characters they are",
           c.column + static_cast<std::size_t>(high - keyword_text.begin()));
    }

    // The keywords as written: the line shown, to the end of its keyword
    // text.
    const std::string shown = as_heading(c.text);
    std::string title;
    std::string written = shown.substr(2, part.size());
    if (second_star) title = shown.substr(keyword_text.size());
    const auto last = title.find_last_not_of(" \t\n");
    const auto first = title.find_first_not_of(" \t");
    title = last == std::string::npos ? "" : title.substr(first, last + 1 - first);
    report_.sections.push_back(
        {c.line, c.column, without_line_end(keyword_text), title, words_of(written)});
  }

  // A zero byte and control bytes, each once a line.
  void check_bytes(std::size_t i) {
    const chunk& c = chunks_[i];
    if (c.column == 1) glyph_reported_ = false;
    if (c.zero_at != none) {
      const std::size_t at = c.column + c.zero_at;
      const std::size_t last = c.column + c.size - (c.ends_line ? 2 : 1);
      const std::string head = "zero byte at character " + std::to_string(at) + ": zelman ";
      const std::string runs_on = ", so the next line shown runs on in its row";
      if (c.zero_at >= screen_columns) {
        // Past the cut only the matching is lost.
        if (is_star(i)) note(c, head + "matches no key against the rest of the line after it", at);
      } else if (last > at) {
        note(c,
             head + "neither shows nor matches " +
                 (c.ends_line ? "the rest of the line after it, its line end too"
                              : characters(at + 1, last) + " after it") +
                 runs_on,
             at);
      } else if (c.ends_line) {
        note(c, head + "drops the line end after it" + runs_on, at);
      }
    }
    const std::string shown = shown_part(is_star(i) ? as_heading(c.text) : c.text);
    const std::size_t glyph = first_glyph_byte(shown);
    if (glyph != none && !glyph_reported_) {
      glyph_reported_ = true;
      const auto b = static_cast<unsigned char>(shown[glyph]);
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

  // TABs that take a shown line past the screen's last column.
  void check_width(std::size_t i) {
    const chunk& c = chunks_[i];
    const std::string shown = shown_part(is_star(i) ? as_heading(c.text) : c.text);
    if (shown.find('\t') == std::string::npos) return;
    const std::size_t column = end_column(shown);
    if (column <= screen_columns) return;
    note(c, what(c) + " reaches column " + std::to_string(column) +
                " with its TABs: on a screen of " + std::to_string(screen_columns) +
                " columns it takes more than one row, so the page that shows it runs longer "
                "than the screen");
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
      const std::string columns = std::to_string(screen_columns) + " columns";
      if (pieces == 1 && length > screen_columns) {
        std::string text = of;
        text += "cuts it to ";
        text += columns;
        text += ", so ";
        text += never_show(screen_columns + 1, length);
        note(chunks_[first], text, screen_columns + 1);
      } else if (pieces > 1) {
        // The characters of each piece past the cut, as first and last.
        std::vector<std::pair<std::size_t, std::size_t>> hidden;
        for (std::size_t i = first; i < end; ++i) {
          const chunk& c = chunks_[i];
          const std::size_t visible = c.size - (c.ends_line ? 1 : 0);
          if (visible > screen_columns) {
            hidden.emplace_back(c.column + screen_columns, c.column + visible - 1);
          }
        }
        std::string text = of;
        text += "reads it as ";
        text += std::to_string(pieces);
        text += " lines of at most ";
        text += std::to_string(line_chars);
        text += " characters and cuts each to ";
        text += columns;
        if (hidden.size() > 3) {
          text += ", so characters " + std::to_string(screen_columns + 1) + " to " +
                  std::to_string(line_chars) + " of every piece of " + std::to_string(line_chars) +
                  " never show";
        } else if (hidden.size() == 1) {
          text += ", so " + never_show(hidden[0].first, hidden[0].second);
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
        note(chunks_[first], text, screen_columns + 1);
      }
      first = end;
    }
  }

  void check_ctrl_z() {
    const std::size_t at = text_.find(ctrl_z);
    if (at == std::string::npos) return;
    // A Ctrl-Z that only line ends follow marks the end, as DOS editors
    // wrote it.
    if (text_.find_first_not_of(std::string("\r\n") + ctrl_z, at) == std::string::npos) return;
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
  std::size_t frame_ = none;     // the last frame line
  std::size_t box_heading_ = 0;  // the last box's heading
  bool text_before_box_ = false;
  bool glyph_reported_ = false;
};

}  // namespace

manual_report check_manual_text(const std::string& text) {
  return checker(text).run();
}

std::string section_place(const section_entry& s) {
  std::string place = std::to_string(s.line);
  if (s.column != 1) place += ":" + std::to_string(s.column);
  return place;
}

bool read_open_manual(manual_source& source, std::string& text) {
  char block[64 * 1024];
  for (;;) {
    const long got = source.read_manual(block, sizeof block);
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(block, static_cast<std::size_t>(got));
  }
}

std::string format_finding(const std::string& file, const finding& f) {
  std::string line = file + ":";
  if (f.line != 0) line += std::to_string(f.line) + ":";
  return line + (f.error ? " error: " : " warning: ") + without_control_bytes(f.text) + "\n";
}

std::string without_control_bytes(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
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
