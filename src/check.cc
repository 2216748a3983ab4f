// The manual checker: the manual's lines as zelman's reader gives them, and
// what zelman will do with each that its author may not expect.
#include "check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "colour_code.h"
#include "console.h"
#include "dos_screen.h"
#include "host.h"
#include "manual.h"
#include "manual_source.h"
#include "utf8.h"

const finding_kind_info finding_kinds[] = {
    {finding_kind::byte_order_mark, false, "byte-order-mark", "save the file without it"},
    {finding_kind::near_frame, false, "near-frame", "make it 40 stars"},
    {finding_kind::set_in_frame, false, "set-in-frame", "begin the stars at the margin"},
    {finding_kind::long_frame, false, "long-frame", "make it 40 stars"},
    {finding_kind::top_frame_lost, false, "top-frame-lost",
     "make it the same as the frame line under the heading"},
    {finding_kind::frame_without_line_end, false, "frame-without-line-end", "end the line"},
    {finding_kind::frame_opens_no_box, false, "frame-opens-no-box",
     "put a heading line and a frame line under it, or remove it"},
    {finding_kind::heading_without_frame, false, "heading-without-frame",
     "put a frame line above it"},
    {finding_kind::no_keywords, false, "no-keywords", "write its keywords after the first star"},
    {finding_kind::blank_keywords, false, "blank-keywords", "write its keywords between the stars"},
    {finding_kind::no_second_star, false, "no-second-star",
     "end the keywords with a star set apart by spaces"},
    {finding_kind::no_space_after_star, false, "no-space-after-star",
     "put a space after the first star"},
    {finding_kind::star_in_word, false, "star-in-word",
     "set the star that ends the keywords apart by spaces, and move other stars into the title"},
    {finding_kind::bytes_in_keywords, false, "bytes-in-keywords",
     "give the section an ASCII keyword too"},
    {finding_kind::second_heading, false, "second-heading",
     "put the two headings in boxes of their own, or join them into one"},
    {finding_kind::line_after_heading, false, "line-after-heading",
     "put a frame line under the heading"},
    {finding_kind::blank_line_after_heading, false, "blank-line-after-heading",
     "delete the blank line, so that the frame line follows the heading"},
    {finding_kind::heading_last_line, false, "heading-last-line",
     "put a frame line under the heading"},
    {finding_kind::star_outside_box, false, "star-outside-box",
     "begin the line with a space, or make it a box"},
    {finding_kind::text_before_box, false, "text-before-box", "move it into a section"},
    {finding_kind::long_line, false, "long-line", "break the line within 80 bytes"},
    {finding_kind::tab_overflow, false, "tab-overflow", "use fewer TABs, or break the line"},
    {finding_kind::next_line_runs_on, false, "next-line-runs-on",
     "break the line before its 80th byte, so that it ends with a line end of its own"},
    {finding_kind::zero_byte, false, "zero-byte", "remove the zero byte"},
    {finding_kind::control_glyph, false, "control-glyph",
     "remove the byte, or make it part of a whole colour code"},
    {finding_kind::c1_character, false, "c1-character", "remove the character"},
    {finding_kind::mixed_encoding, false, "mixed-encoding",
     "write the whole manual in one encoding"},
    {finding_kind::ctrl_z, true, "ctrl-z", "remove the Ctrl-Z, or the text after it"},
    {finding_kind::no_section, true, "no-section",
     "begin each section with a frame line of 40 stars, a heading line and a frame line"},
};
const std::size_t finding_kind_count = sizeof finding_kinds / sizeof finding_kinds[0];

const finding_kind_info& info_of(finding_kind kind) {
  return finding_kinds[static_cast<std::size_t>(kind)];
}

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);
// The UTF-8 byte order mark some editors write at the start of a file.
constexpr char byte_order_mark[] = "\xEF\xBB\xBF";

// One line as zelman reads it: a whole physical line, or one piece of a
// longer one.
struct chunk {
  std::size_t line;    // the physical line, from 1
  std::size_t column;  // the byte of that line the piece begins at, from 1
  std::size_t size;    // its bytes, a line feed included
  bool ends_line;      // it ends with the line's line feed
  std::string text;    // what zelman sees of it: up to a zero byte
  // Where a zero byte stands that hides bytes after it, or none.
  std::size_t zero_at;
  // The display columns of its line before it and up to its end, as an
  // editor counts them (display_column_after).
  std::size_t display_start;
  std::size_t display_end;
  // What the walk asks of it again and again.
  bool star;          // it begins with '*'
  bool frame;         // it is a frame line
  std::size_t stars;  // the stars of a line of stars alone, blanks around them allowed
  bool findable;      // a star line that a key without blanks finds
  // Every byte of it printable ASCII, but its line end: a line that only
  // its length and its place in a box can make a finding of.
  bool plain;
};

// The display column, from 0, that the `size` bytes at `text` end at when
// they begin at `column`, as GCC counts columns for an editor: a TAB to the
// next multiple of 8, a UTF-8 character the cells a terminal gives it (two
// for a wide one), any other byte one; a line feed ends the count.
std::size_t display_column_after(std::size_t column, const char* text, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = 0; i < size && bytes[i] != '\n'; ++i) {
    if (bytes[i] == '\t') {
      column = (column / 8 + 1) * 8;
    } else if (bytes[i] < 0x80) {
      ++column;
    } else {
      const utf8_character u = read_utf8(bytes + i, size - i);
      if (u.kind == utf8_character::form::whole) {
        column += static_cast<std::size_t>(terminal_cells(u.code));
        i += u.size - 1;
      } else {
        ++column;
      }
    }
  }
  return column;
}

// Whether every one of the `size` bytes at `text` is printable ASCII, 20h
// to 7Eh: eight at a time, as most lines of a manual are.
bool all_printable_ascii(const char* text, std::size_t size) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t high = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, text + i, 8);
    // A byte below 20h borrows into its top bit, one above 7Fh has it set;
    // a borrow passed on comes only from a byte below 20h.
    if (((eight - 0x20 * ones) | eight) & high) return false;
    // DEL, 7Fh, made a zero byte.
    const std::uint64_t del = eight ^ (0x7F * ones);
    if ((del - ones) & ~del & high) return false;
  }
  for (; i < size; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < ' ' || b >= 0x7F) return false;
  }
  return true;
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
  if (c == '\t') return "a TAB";
  return "byte " + hex(c);
}

// "bytes 81 to 99" or "byte 81".
std::string bytes_named(std::size_t first, std::size_t last) {
  if (first == last) return "byte " + std::to_string(first);
  return "bytes " + std::to_string(first) + " to " + std::to_string(last);
}

// "bytes 81 to 99 never show" or "byte 81 never shows".
std::string never_show(std::size_t first, std::size_t last) {
  return bytes_named(first, last) + (first == last ? " never shows" : " never show");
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

bool holds_control_byte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7F;
  });
}

// Where zelman's drawing leaves the cursor after a row's text, begun at the
// row's start on a UTF-8 terminal: the rows it filled, and the column it
// stands at on the last. A byte takes a column on the DOS screen, a colour
// code or a bell none, a backspace one back, a TAB to the next multiple of
// 8, a UTF-8 character of UTF-8 text the cells a terminal gives it.
struct row_fill {
  std::size_t rows_filled;
  int column;
};

row_fill fill_of(const std::string& text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= ' ' && c < 0x7F;
  });
  const auto columns = static_cast<std::size_t>(dos_cursor::columns);
  if (plain) return {text.size() / columns, static_cast<int>(text.size() % columns)};
  std::string out(dos_screen::room(text.size()), '\0');
  dos_screen screen(true);
  dos_cursor cursor;
  out.resize(screen.draw(text.data(), text.size(), cursor, &out[0]));
  std::size_t rows = 0;
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2))
    ++rows;
  return {rows, cursor.column()};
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

// The number of the UTF-8 character that holds byte `at` (from 0) of
// `text`, from 1.
std::size_t character_number(const std::string& text, std::size_t at) {
  std::size_t number = 0;
  for (std::size_t i = 0; i <= at && i < text.size(); ++i) {
    if (!is_utf8_continuation(static_cast<unsigned char>(text[i]))) ++number;
  }
  return number;
}

// Whether a text is UTF-8 text as zelman's drawing takes it, and holds a
// whole character of two bytes or more: bytes of 80h to BFh at its start
// alone, which the drawing takes for the end of a character cut off, are
// drawn as code page 437 all the same.
bool holds_utf8_text(const std::string& text) {
  if (charset_of(text.data(), text.size()) != text_charset::utf8) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const utf8_character u = read_utf8(bytes + i, text.size() - i);
    if (u.kind == utf8_character::form::whole && u.size > 1) return true;
    i += u.kind == utf8_character::form::cut_short ? text.size() - i : u.size;
  }
  return false;
}

// What the checker follows of the sections being shown at a line: for each
// key, zelman shows one section at a time, the one of the first star line it
// tested that holds the key, up to the frame line that ends it. The star
// lines that may own a key are kept as levels: a level's first line shows a
// key unless the level below it (the lines before it, whose frame line it
// lies beyond) takes the key first; any later line of the level that holds
// the key takes it. Only so many lines and levels are kept, so the memory
// and the time a line takes are bounded; a key that only lines let go of
// might hold is told as maybe taken.
class section_owners {
 public:
  enum class answer { no, yes, maybe };

  // Whether a section being shown takes `key` before a line read now.
  answer taken(const std::string& key) const { return taken_at(0, key); }

  // Whether one of the lines of the newest level is found by a key of its
  // own words.
  bool any_by_a_word() const { return !levels_.empty() && levels_.front().by_a_word; }
  // Whether the line added last is.
  bool last_by_a_word() const { return !levels_.empty() && levels_.front().last_by_a_word; }

  // A star line that shows its own section for the keys no section being
  // shown takes.
  void add(const std::string& keyword_text, bool by_a_word) {
    if (levels_.empty()) levels_.emplace_back();
    level& l = levels_.front();
    l.lines.push_back(keyword_text);
    l.by_a_word = l.by_a_word || by_a_word;
    l.last_by_a_word = by_a_word;
    if (l.lines.size() > lines_kept) {
      // The level's first line and its last stay: the first for what it
      // shows, the last for a frame line that may keep it alone.
      l.lines.erase(l.lines.begin() + 1);
      l.lines_let_go = true;
    }
  }

  // A frame line ends every section but the one of the last line added,
  // which goes on beyond it: that line begins a level of its own.
  void keep_last() {
    if (levels_.empty() || levels_.front().lines.size() < 2) return;
    level& l = levels_.front();
    level kept;
    kept.lines.push_back(std::move(l.lines.back()));
    kept.by_a_word = l.last_by_a_word;
    kept.last_by_a_word = l.last_by_a_word;
    l.lines.pop_back();
    levels_.insert(levels_.begin(), std::move(kept));
    if (levels_.size() > levels_kept) {
      levels_.pop_back();
      levels_.back().below_let_go = true;
    }
  }

  void clear() { levels_.clear(); }

 private:
  static constexpr std::size_t lines_kept = 32;
  static constexpr std::size_t levels_kept = 8;

  struct level {
    std::vector<std::string> lines;  // keyword texts, the level's first first
    bool by_a_word = false;
    bool last_by_a_word = false;
    bool lines_let_go = false;  // lines between the first and the kept ones
    bool below_let_go = false;  // the levels under this one
  };

  answer taken_at(std::size_t l, const std::string& key) const {
    if (l == levels_.size()) return answer::no;
    const level& v = levels_[l];
    for (std::size_t k = 1; k < v.lines.size(); ++k) {
      if (v.lines[k].find(key) != std::string::npos) return answer::yes;
    }
    answer first = answer::no;
    if (v.lines.front().find(key) != std::string::npos) {
      const answer below = v.below_let_go ? answer::maybe : taken_at(l + 1, key);
      first = below == answer::no ? answer::yes : below == answer::yes ? answer::no : answer::maybe;
    }
    if (first == answer::yes) return first;
    return v.lines_let_go ? answer::maybe : first;
  }

  std::vector<level> levels_;  // the newest first
};

// The manual's source, watched for a Ctrl-Z and for what follows it: the
// reader reads no further than the Ctrl-Z, the rest is read only to see
// whether it is more than line ends.
class ctrl_z_watch final : public manual_source {
 public:
  explicit ctrl_z_watch(manual_source& source) : source_(source) {}
  bool open_manual_file(const char* dir, const char* path) override {
    return source_.open_manual_file(dir, path);
  }
  long read_manual(char* buffer, std::size_t size) override {
    const long got = source_.read_manual(buffer, size);
    if (got > 0 && !text_after_) look_at(buffer, static_cast<std::size_t>(got));
    return got;
  }
  void close_manual() override { source_.close_manual(); }

  // Reads the rest of the manual, once the reader is done with it.
  void read_to_end() {
    if (!seen_ || text_after_) return;
    char block[16 * 1024];
    for (long got; !text_after_ && (got = read_manual(block, sizeof block)) > 0;) {
    }
  }
  bool text_after_ctrl_z() const { return text_after_; }

 private:
  void look_at(const char* bytes, std::size_t size) {
    std::size_t at = 0;
    if (!seen_) {
      const void* const z = std::memchr(bytes, ctrl_z, size);
      if (z == nullptr) return;
      seen_ = true;
      at = static_cast<std::size_t>(static_cast<const char*>(z) - bytes);
    }
    for (; at < size; ++at) {
      if (bytes[at] != '\r' && bytes[at] != '\n' && bytes[at] != ctrl_z) text_after_ = true;
    }
  }

  manual_source& source_;
  bool seen_ = false;
  bool text_after_ = false;
};

// The chunks of a manual as the reader gives them, in one pass: the walk
// looks at most `behind` chunks back and `ahead` chunks on, so only so many
// are kept.
class chunk_window {
 public:
  static constexpr std::size_t behind = 3;
  static constexpr std::size_t ahead = 2;

  // With `star_texts_only`, a chunk that begins with neither a star nor a
  // blank keeps no text: the walk tells its kind without it.
  chunk_window(manual_source& source, bool star_texts_only)
      : block_(large_manual_block_size),
        reader_(source, {block_.data(), block_.size()}),
        star_texts_only_(star_texts_only) {}

  // Reads on until chunk `i` and the `ahead` after it are read, or the
  // manual ends; false when chunk `i` is past its end.
  bool reach(std::size_t i) {
    while (!ended_ && count_ <= i + ahead)
      read_next();
    return i < count_;
  }
  // The chunks read so far: all of them once the one asked for last is the
  // last or more than `ahead` before it.
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const chunk& operator[](std::size_t i) const { return slots_[i % slot_count]; }
  const chunk& back() const { return (*this)[count_ - 1]; }
  // The display column of byte 81 of the line read last, from 1.
  std::size_t display_of_cut() const { return display_of_cut_; }

 private:
  static constexpr std::size_t slot_count = behind + ahead + 1;

  void read_next();
  // To the place of the chunk after `c`.
  void move_on(const chunk& c);
  // Takes in `c` as a line of text whose kind the walk tells without its
  // text: it begins with neither a star nor a blank, or holds no star.
  void plain_text(chunk& c);

  std::vector<char> block_;  // large, so kept off the stack
  manual_reader reader_;
  chunk slots_[slot_count] = {};
  const bool star_texts_only_;
  std::size_t count_ = 0;
  bool ended_ = false;
  std::size_t line_number_ = 1;
  std::size_t column_ = 1;
  std::size_t display_ = 0;  // of the line read now, up to the chunk read last
  std::size_t display_of_cut_ = 0;
};

// The lines of one encoding: how many, and the first few, to name them.
struct lines_of_encoding {
  static constexpr std::size_t named = 4;
  std::size_t count = 0;
  text_place first[named] = {};
  std::size_t last_line = 0;  // a long line's pieces count once

  void add(const chunk& c) {
    if (c.line == last_line) return;
    last_line = c.line;
    if (count < named) first[count] = {c.line, c.column};
    ++count;
  }
  // "line 4", "lines 4, 9 and 12", "lines 4, 9, 12, 13 and 8 more"
  std::string told() const {
    if (count == 1) return "line " + std::to_string(first[0].line);
    std::string text = "lines ";
    const std::size_t shown = count < named ? count : named;
    for (std::size_t k = 0; k < shown; ++k) {
      if (k != 0) text += k + 1 == shown && count == shown ? " and " : ", ";
      text += std::to_string(first[k].line);
    }
    return text + (count > shown ? " and " + std::to_string(count - shown) + " more" : "");
  }
};

// Walks the chunks of one manual as an author lays a manual out (a box of
// frame line, heading line and frame line, then the body) and reports where
// zelman will read it otherwise.
class checker {
 public:
  // Checks the manual `source` holds, or with `sections_only` finds its
  // sections alone, in a pass as lean as zelman's scan; hands on what it
  // finds as it goes.
  checker(manual_source& source, const char* key_forms, bool sections_only,
          const check_sinks& sinks)
      : all_(!sections_only),
        key_forms_(key_forms),
        watch_(source),
        chunks_(watch_, sections_only),
        sinks_(sinks) {}

  void run() {
    if (all_ && chunks_.reach(0)) check_byte_order_mark();
    for (std::size_t i = 0; chunks_.reach(i); ++i) {
      if (all_) {
        if (chunks_[i].column == 1) {
          glyph_reported_ = false;
          c1_reported_ = false;
        }
        // A plain chunk fills a column a byte, and the screen's wrap ends
        // it where it is 80 bytes or more.
        if (!chunks_[i].plain) {
          shown_ = shown_of(i);
          check_bytes(i);
          check_rows(i);
          check_encoding(i);
        }
        check_line_length(i);
      }
      if (word_findable(i)) any_findable_ = true;
      walk(i);
      if (losing_) lose_up_to_star_line(i);
      // What the walk tells of a chunk it tells within `behind` chunks.
      if (i >= chunk_window::behind) hand_on(chunks_[i - chunk_window::behind].line);
    }
    if (losing_) end_lost_text(chunks_.size() - 1);
    if (state_ == state::heading && box_findable_ && box_heading_ + 1 == chunks_.size()) {
      note(chunks_[box_heading_], finding_kind::heading_last_line,
           "heading is the manual's last line: zelman shows it alone, without its frame lines")
          .shows = {{place(box_heading_), true}};
    }
    if (all_) {
      // The rest of the file after a Ctrl-Z, which the reader leaves.
      watch_.read_to_end();
      check_ctrl_z();
    }
    if (sections_ == 0 && !any_findable()) {
      held_.push_back({0, 0, finding_kind::no_section,
                       "no section: zelman finds no line that begins with '*' and "
                       "has keywords in this manual, so no key shows anything"});
    }
    hand_on(none);
  }

 private:
  enum class state {
    before_box,  // no box yet
    frame,       // after a frame line: a heading follows
    heading,     // after a box's heading: its frame line should follow
    body,        // in a section's body, or after a line outside a box
  };
  enum class kind { frame, near_frame, star, text };

  finding& note(const chunk& c, finding_kind k, const std::string& text, std::size_t column = 0) {
    if (column == 0) column = c.column;
    held_.push_back({c.line, column, k, text});
    // The bytes before it in the chunk, as far as the chunk's text holds
    // them, and a column each past a zero byte.
    const std::size_t before = column - c.column;
    const std::size_t held = std::min(before, c.text.size());
    held_.back().display_column =
        display_column_after(c.display_start, c.text.data(), held) + (before - held) + 1;
    return held_.back();
  }

  // Hands on, in file order, the findings held that stand on lines before
  // `line` (every one for none), the manual's own last. A frame line that
  // opens no box holds back the findings from its line on until its
  // finding is whole.
  void hand_on(std::size_t line) {
    if (held_.empty()) return;
    if (losing_) line = std::min(line, lost_finding_.line);
    std::stable_sort(held_.begin(), held_.end(), [](const finding& a, const finding& b) {
      if (a.line != b.line) return a.line != 0 && (b.line == 0 || a.line < b.line);
      return a.column < b.column;
    });
    std::size_t n = 0;
    while (n < held_.size() && (line == none || (held_[n].line != 0 && held_[n].line < line)))
      ++n;
    for (std::size_t k = 0; k < n; ++k) {
      if (sinks_.on_finding) sinks_.on_finding(std::move(held_[k]));
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // What a message calls a chunk: a line, or a piece of a longer one.
  static std::string what(const chunk& c) { return c.column == 1 ? "line" : "piece of a line"; }

  text_place place(std::size_t i) const { return {chunks_[i].line, chunks_[i].column}; }

  bool is_star(std::size_t i) const { return i < chunks_.size() && chunks_[i].star; }
  bool is_frame(std::size_t i) const { return i < chunks_.size() && chunks_[i].frame; }
  bool is_heading_like(std::size_t i) const {
    return is_star(i) && !is_frame(i) && chunks_[i].stars == 0;
  }
  // Whether a key without blanks finds the star line `i`: its keyword text
  // holds more than the frame lines' own.
  bool word_findable(std::size_t i) const { return i < chunks_.size() && chunks_[i].findable; }

  bool any_findable() const { return any_findable_; }

  bool begins_with_byte_order_mark() const {
    return !chunks_.empty() && chunks_[0].line == 1 && chunks_[0].column == 1 &&
           chunks_[0].text.compare(0, 3, byte_order_mark) == 0;
  }

  // A manual saved with a byte order mark begins with three bytes of text.
  void check_byte_order_mark() {
    if (!begins_with_byte_order_mark()) return;
    const std::string rest = chunks_[0].text.substr(3);
    std::string text =
        "the manual begins with a UTF-8 byte order mark: zelman takes it for three bytes of "
        "text, so the first line is ";
    if (is_frame_line(rest.c_str())) {
      text += "no frame line, and zelman never shows it";
    } else if (!rest.empty() && rest[0] == '*') {
      text += "no heading, and zelman never shows it";
    } else {
      text += "text before the first box, which zelman never shows";
    }
    note(chunks_[0], finding_kind::byte_order_mark, text).never_shown = {{place(0), place(0)}};
    // The line is reported as what it is.
    text_before_box_ = true;
  }

  // A line of stars that falls short of a frame line: reported, and taken as
  // the frame line its author meant where a heading stands beside it.
  bool near_frame(std::size_t i) {
    const chunk& c = chunks_[i];
    const std::size_t stars = c.stars;
    if (stars == 0 && c.star && is_heading_like(i + 1)) return broken_frame(i);
    if (stars < frame_stars / 2 || is_frame(i)) return false;
    const bool beside_heading = is_heading_like(i + 1) || (i != 0 && is_heading_like(i - 1));
    if (c.text[0] == '*') {
      note(c, finding_kind::near_frame,
           what(c) + " of " + std::to_string(stars) + " stars is no frame line (that takes " +
               std::to_string(frame_stars) +
               "): zelman ends no section at it, and tests it as a heading");
      return beside_heading;
    }
    // Stars set in from the margin show a box as an example; only next to a
    // heading line were they meant as a frame.
    if (!beside_heading) return false;
    note(c, finding_kind::set_in_frame,
         what(c) +
             " of stars does not begin at the margin, so it is no frame line: "
             "zelman ends no section at it, and shows it as text");
    return true;
  }

  // Stars with blanks among them over a heading: a frame line its author
  // broke, taken as the frame line meant.
  bool broken_frame(std::size_t i) {
    const chunk& c = chunks_[i];
    const std::string text = without_line_end(c.text);
    if (text.find_first_not_of("* \t") != std::string::npos) return false;
    const auto stars = static_cast<std::size_t>(std::count(text.begin(), text.end(), '*'));
    if (stars < frame_stars / 2) return false;
    note(c, finding_kind::near_frame,
         what(c) + " of " + std::to_string(stars) +
             " stars with blanks among them is no frame line (that takes " +
             std::to_string(frame_stars) +
             " in a row): zelman ends no section at it, and tests it as a heading");
    return true;
  }

  kind kind_of(std::size_t i) {
    if (is_frame(i)) return kind::frame;
    const bool stars = chunks_[i].stars >= frame_stars / 2;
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
    } else if (k == kind::star) {
      star_line(i);
    } else if (state_ == state::heading) {
      if (box_findable_) line_after_heading(i);
      state_ = state::body;
    } else if (state_ == state::before_box && !text_before_box_ && !is_blank_line(c.text)) {
      note(c, finding_kind::text_before_box, "text before the first box: zelman never shows it")
          .never_shown = {{place(i), place(i)}};
      text_before_box_ = true;
    }
  }

  void star_line(std::size_t i) {
    if (state_ == state::frame) {
      heading(i);
    } else if (state_ == state::heading && box_findable_ && word_findable(i)) {
      second_heading(i);
    } else if (state_ == state::heading) {
      // The heading's keys show it as the frame; its own keys show the box's
      // frame line and body.
      if (box_findable_) line_after_heading(i);
      heading(i);
    } else if (word_findable(i) && is_frame(i + 1) && !(is_star(i + 2) && !is_frame(i + 2))) {
      // A frame line under it that opens no box of its own closes its box.
      heading_without_frame(i);
    } else {
      outside_box(i);
    }
  }

  // The first line of a box's body is shown as its frame.
  void line_after_heading(std::size_t i) {
    if (is_blank_line(chunks_[i].text) && is_frame(i + 1)) {
      // The frame line meant to close the box comes a line late.
      note(chunks_[i], finding_kind::blank_line_after_heading,
           "blank line between a heading and its frame line: zelman shows it twice, above and "
           "below the heading, in the frame lines' place, and the frame line under it ends the "
           "section")
          .shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
      return;
    }
    note(chunks_[i], finding_kind::line_after_heading,
         what(chunks_[i]) +
             " after a heading is no frame line: zelman shows it twice, above and below the "
             "heading")
        .shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
  }

  // A heading under another in one box: the first's keys show it in the
  // place of the frame lines.
  void second_heading(std::size_t i) {
    const std::size_t first_heading = box_heading_;
    heading(i);
    const bool own_keys =
        last_section_.line == chunks_[i].line && last_section_.column == chunks_[i].column;
    note(chunks_[i], finding_kind::second_heading,
         "second heading in a box: zelman shows it above and below the first heading for the "
         "first's keys" +
             std::string(is_frame(i + 1) ? ", and no body" : "") +
             "; only a key found in this heading and not in the first shows its section" +
             (own_keys ? "" : ", and none of its keywords is one"))
        .shows = {{place(i), false}, {place(first_heading), true}, {place(i), false}};
  }

  // A heading that a frame line follows but none precedes: zelman shows its
  // box all the same.
  void heading_without_frame(std::size_t i) {
    const bool shown = owners_.any_by_a_word();
    if (i != 0 && last_outside_box_ == i - 1 && owners_.last_by_a_word()) {
      note(chunks_[i], finding_kind::heading_without_frame,
           "heading has no frame line above it: a key found in the line before it shows it "
           "above and below that line, as its frame");
    } else if (shown) {
      note(chunks_[i], finding_kind::heading_without_frame,
           "heading has no frame line above it: zelman shows it as the last line of the section "
           "before it, and the section before it ends there")
          .shows = {{place(i), false}};
    }
    heading(i);
  }

  void frame_line(std::size_t i, bool near) {
    const chunk& c = chunks_[i];
    if (state_ == state::heading) {
      // The frame line under a heading, shown above and below it.
      state_ = state::body;
      if (near) return;
      // Every section but the box's own ends at a frame line.
      if (box_owns_) {
        owners_.keep_last();
      } else {
        owners_.clear();
      }
      if (!box_findable_) return;
      if (!c.ends_line && c.zero_at == none && c.text.size() < screen_columns) {
        note(c, finding_kind::frame_without_line_end,
             "frame line under a heading is the manual's last line and has no line end: "
             "zelman shows it twice, and the first time the heading runs on in its row")
            .shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
      }
      const std::size_t top = box_heading_ - 1;
      if (frame_ == top && is_frame(top) && !word_findable(top - 1) &&
          without_line_end(shown_part(chunks_[top].text)) != without_line_end(shown_part(c.text))) {
        const chunk& t = chunks_[top];
        note(t, finding_kind::top_frame_lost,
             (t.column == 1 ? "frame line" : what(t) + ", a frame line,") +
                 std::string(" above a heading is never shown: zelman shows the frame line "
                             "under the heading in its place"))
            .never_shown = {{place(top), place(top)}};
      }
      return;
    }
    frame_ = i;
    const bool heading_follows = is_star(i + 1) && !is_frame(i + 1);
    if (near || (i != 0 && last_outside_box_ == i - 1)) {
      // The frame line under a starred line outside a box closes that line's
      // makeshift box; it is shown with it, and ends every other section.
      if (!near) owners_.keep_last();
      state_ = heading_follows ? state::frame : state::body;
      return;
    }
    owners_.clear();
    if (heading_follows) {
      state_ = state::frame;
      return;
    }
    // A frame line that opens no box ends a section, and nothing up to the
    // next star line shows; one before it that opened none is told whole.
    if (losing_) end_lost_text(i - 1);
    state_ = state::body;
    lost_finding_ = {c.line, c.column, finding_kind::frame_opens_no_box,
                     c.column == 1 ? "frame line" : what(c) + " is a frame line that"};
    lost_finding_.never_shown = {{place(i), place(i)}};
    losing_ = true;
    lost_from_ = i;
  }

  // The lines after a frame line that opens no box are lost up to the next
  // star line. The finding is whole at the first of them that holds text.
  void lose_up_to_star_line(std::size_t i) {
    if (i == lost_from_) return;
    if (is_star(i)) {
      end_lost_text(i - 1);
    } else if (!is_blank_line(chunks_[i].text)) {
      lost_finding_.text +=
          " opens no box: zelman ends a section at it, and never shows it or the text after it "
          "up to the next line that begins with '*'";
      lost_finding_.never_shown.back().last = {0, 0};
      held_.push_back(std::move(lost_finding_));
      losing_ = false;
    }
  }

  // The lines lost are blank, up to chunk `last`.
  void end_lost_text(std::size_t last) {
    lost_finding_.text += " opens no box: zelman ends a section at it, and never shows it";
    lost_finding_.never_shown.back().last = place(last);
    held_.push_back(std::move(lost_finding_));
    losing_ = false;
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
      // A star line before it, or the section's own heading, may take the
      // key first and show this line as one of theirs.
      text += ", and a key found in '" + keyword_text + "' may show it as a section of its own";
      const std::string changed =
          c.text.size() > 1 && c.text[1] != ' ' ? ", its second character replaced by a space" : "";
      text += i + 1 < chunks_.size()
                  ? changed + ", with the line after it above and below it"
                  : ": the line alone, as it is the manual's last line" + changed;
      // Its makeshift section takes the keys found in it too.
      const std::vector<std::string> words = words_of(keyword_part(keyword_text));
      owners_.add(keyword_text, shown_by_some_key(words));
      last_outside_box_ = i;
    }
    note(c, finding_kind::star_outside_box, text);
    state_ = state::body;
  }

  // A box's heading: its findings, and its section for the table of
  // contents.
  void heading(std::size_t i) {
    const chunk& c = chunks_[i];
    const bool after_frame = state_ == state::frame;
    state_ = state::heading;
    box_heading_ = i;
    const std::string keyword_text = keyword_text_of(c.text);
    const std::string part = keyword_part(keyword_text);
    box_findable_ = !is_blank_line(part);
    box_owns_ = box_findable_;
    if (part.empty()) {
      heading_without_keywords(i, after_frame);
      return;
    }
    check_second_character(c);
    check_keyword_end(c, keyword_text, part);
    check_bytes_in_keywords(c, keyword_text);
    // A key that a section being shown holds shows that section instead.
    add_section(c, keyword_text, part);
    if (box_owns_) owners_.add(without_line_end(keyword_text), box_findable_);
  }

  // A lone star, or a heading whose keyword text is the frame lines' own.
  void heading_without_keywords(std::size_t i, bool after_frame) {
    const chunk& c = chunks_[i];
    // Between a frame line and a heading that has keywords it is passed
    // over, as zelman's keys pass over it; that heading is the box's.
    if (after_frame && is_heading_like(i + 1) && word_findable(i + 1)) state_ = state::frame;
    if (c.column != 1 && i != 0 && is_frame(i - 1) && chunks_[i - 1].line == c.line) {
      note(c, finding_kind::long_frame,
           "frame line of more than " + std::to_string(line_chars) +
               " stars: zelman reads its stars from byte " + std::to_string(c.column) +
               " on as a line of their own, a heading without keywords that only a key of stars "
               "and spaces finds",
           c.column);
      return;
    }
    note(c, finding_kind::no_keywords,
         std::string(c.text.size() > 1 && c.text[1] == '\n' ? "heading is a lone star"
                                                            : "heading has no keywords") +
             ": the keys that find it, of stars and spaces, find the frame lines' keyword "
             "text '" +
             frame_keyword_text + "' too, so zelman shows frame lines as headings for them");
  }

  void check_second_character(const chunk& c) {
    if (c.text.size() <= 1 || c.text[1] == ' ') return;
    note(c, finding_kind::no_space_after_star,
         "no space after the heading's first star: zelman shows and matches the heading with "
         "its second character, " +
             byte_name(static_cast<unsigned char>(c.text[1])) + ", replaced by a space",
         c.column + 1);
  }

  // Where the keyword text ends: at the heading's second star.
  void check_keyword_end(const chunk& c, const std::string& keyword_text, const std::string& part) {
    if (keyword_text.back() != '*') {
      note(c, finding_kind::no_second_star,
           std::string("heading has no second star: zelman takes its whole text") +
               (c.zero_at != none ? " up to its zero byte" : "") +
               ", title included, for its keywords");
      return;
    }
    if (is_blank_line(part)) {
      note(c, finding_kind::blank_keywords,
           "heading has no words between its stars: only a key made of its blanks and stars "
           "finds it");
      return;
    }
    // The star that ends the keyword text, inside a word.
    const std::size_t star = keyword_text.size() - 1;
    const char before = c.text[star - 1];
    const char after = star + 1 < c.text.size() ? c.text[star + 1] : '\n';
    if (is_blank(before) && (is_blank(after) || after == '\n')) return;
    std::size_t begin = star;
    while (begin > 2 && !is_blank(c.text[begin - 1]))
      --begin;
    std::size_t end = star;
    while (end < c.text.size() && !is_blank(c.text[end]) && c.text[end] != '\n')
      ++end;
    note(c, finding_kind::star_in_word,
         "star inside '" + c.text.substr(begin, end - begin) +
             "' ends the keyword text: zelman matches keys against '" + keyword_text +
             "' alone, not the words after that star",
         c.column + star);
  }

  // A keyword's bytes above 7Fh: in UTF-8 text a key finds them typed as
  // those characters; the other forms of a key find only bytes that are no
  // part of a UTF-8 character, as the lookup takes them.
  void check_bytes_in_keywords(const chunk& c, const std::string& keyword_text) {
    const auto high = std::find_if(keyword_text.begin(), keyword_text.end(),
                                   [](char b) { return static_cast<unsigned char>(b) > 0x7F; });
    if (high == keyword_text.end()) return;
    const auto at = static_cast<std::size_t>(high - keyword_text.begin());
    // The word that holds it, as written.
    std::size_t begin = at;
    while (begin > 2 && !is_blank(c.text[begin - 1]))
      --begin;
    std::size_t end = at;
    while (end < keyword_text.size() && !is_blank(c.text[end]) && c.text[end] != '*' &&
           c.text[end] != '\n')
      ++end;
    const std::string word = "keyword '" + c.text.substr(begin, end - begin) + "' holds ";
    const bool utf8 = in_utf8_character(reinterpret_cast<const unsigned char*>(keyword_text.data()),
                                        keyword_text.size(), at, 1);
    note(c, finding_kind::bytes_in_keywords,
         utf8 ? word +
                    "UTF-8 text: zelman compares bytes above 7Fh as they are, in the letter case "
                    "written, so a key finds it only when it holds these very characters in "
                    "UTF-8, in that letter case"
              : word + "byte " + hex(static_cast<unsigned char>(*high)) +
                    ", no UTF-8: zelman compares bytes above 7Fh as they are, in the letter "
                    "case written, whatever a screen draws for them: a key finds them when it "
                    "holds these very bytes" +
                    std::string(key_forms_),
         c.column + at);
  }

  void add_section(const chunk& c, const std::string& keyword_text, const std::string& part) {
    // The keywords as written: the line shown, to the end of its keyword
    // text.
    const std::string shown = as_heading(c.text);
    std::string title;
    const std::string written = shown.substr(2, part.size());
    if (keyword_text.back() == '*') title = shown.substr(keyword_text.size());
    const auto last = title.find_last_not_of(" \t\n");
    const auto first = title.find_first_not_of(" \t");
    title = last == std::string::npos ? "" : title.substr(first, last + 1 - first);
    // A keyword typed as --keys prints it must find this section: one that
    // a section being shown holds finds that section, and one holding a
    // control byte cannot be typed so.
    std::vector<std::string> keywords;
    bool own_word = false;
    for (const std::string& word : words_of(written)) {
      // A key a section before it may take is not promised.
      if (owners_.taken(upper(word)) != section_owners::answer::no) continue;
      own_word = true;
      if (!holds_control_byte(word)) keywords.push_back(word);
    }
    // Where every word is taken, a piece of one may still show the
    // section: it is listed, with no keyword.
    if (!own_word) {
      std::vector<std::string> upper_words;
      for (const std::string& word : words_of(written))
        upper_words.push_back(upper(word));
      if (!shown_by_some_key(upper_words)) {
        box_findable_ = false;
        return;
      }
    }
    ++sections_;
    last_section_ = {c.line, c.column};
    if (sinks_.on_section) {
      sinks_.on_section(
          {c.line, c.column, without_line_end(keyword_text), title, std::move(keywords)});
    }
  }

  // Whether a key without blanks or stars, one of `words` (upper case, of
  // a line's keyword text) or a piece of one, shows the line's own section:
  // no section being shown at it takes the key first. The words come first,
  // then their pieces, longest first.
  bool shown_by_some_key(const std::vector<std::string>& words) const {
    std::unordered_set<std::string> tried;
    for (const std::string& word : words) {
      if (owners_.taken(word) == section_owners::answer::no) return true;
      tried.insert(word);
    }
    for (const std::string& word : words) {
      for (std::size_t n = word.size() - 1; n != 0; --n) {
        for (std::size_t b = 0; b + n <= word.size(); ++b) {
          std::string key = word.substr(b, n);
          if (tried.insert(key).second && owners_.taken(key) == section_owners::answer::no) {
            return true;
          }
        }
      }
    }
    return false;
  }

  // What a chunk shows on the screen.
  std::string shown_of(std::size_t i) const {
    return shown_part(is_star(i) ? as_heading(chunks_[i].text) : chunks_[i].text);
  }

  // A zero byte and control bytes, each once a line.
  void check_bytes(std::size_t i) {
    const chunk& c = chunks_[i];
    check_zero_byte(i);
    const std::string& shown = shown_;
    const std::size_t glyph = first_control_glyph(shown.data(), shown.size());
    if (glyph != shown.size() && !glyph_reported_) {
      glyph_reported_ = true;
      const auto b = static_cast<unsigned char>(shown[glyph]);
      note(c, finding_kind::control_glyph,
           (b == esc ? std::string("Esc begins no colour code") : "control byte " + hex(b)) +
               ": zelman draws it on a terminal as a glyph",
           c.column + glyph);
    }
    check_c1(i, shown);
  }

  void check_zero_byte(std::size_t i) {
    const chunk& c = chunks_[i];
    if (c.zero_at == none) return;
    const std::size_t at = c.column + c.zero_at;
    const std::size_t last = c.column + c.size - (c.ends_line ? 2 : 1);
    const std::string head = "zero byte: zelman ";
    const std::string runs_on = ", so the next line shown runs on in its row";
    if (c.zero_at >= screen_columns) {
      // Past the cut only the matching is lost.
      if (is_star(i)) {
        note(c, finding_kind::zero_byte, head + "matches no key against the rest of the line", at);
      }
    } else if (last > at) {
      note(c, finding_kind::zero_byte,
           head + "neither shows nor matches " +
               (c.ends_line ? "the rest of the line, its line end too"
                            : bytes_named(at + 1, last) + " after it") +
               runs_on,
           at);
    } else if (c.ends_line) {
      note(c, finding_kind::zero_byte, head + "drops the line end after it" + runs_on, at);
    }
  }

  // A C1 control character in UTF-8 text never reaches the terminal as
  // itself.
  void check_c1(std::size_t i, const std::string& shown) {
    if (c1_reported_ || charset_of(shown.data(), shown.size()) != text_charset::utf8) return;
    for (std::size_t b = 0; b + 1 < shown.size(); ++b) {
      const auto lead = static_cast<unsigned char>(shown[b]);
      const auto next = static_cast<unsigned char>(shown[b + 1]);
      if (lead == 0xC2 && next >= 0x80 && next <= 0x9F) {
        c1_reported_ = true;
        note(chunks_[i], finding_kind::c1_character,
             "character U+00" + hex(next).substr(0, 2) +
                 " is a C1 control code: zelman never sends it to a terminal, and draws its two "
                 "bytes as code page 437 glyphs instead",
             chunks_[i].column + b);
        return;
      }
    }
  }

  // The rows zelman fills with a line, and where the next line shown
  // begins: TABs that take it past the row's end, or to its very end so
  // that its line end leaves an empty row; and a line of 80 bytes or more,
  // which zelman ends with the DOS screen's wrap, that fills fewer than 80
  // columns of its last row.
  void check_rows(std::size_t i) {
    const chunk& c = chunks_[i];
    const std::string& shown = shown_;
    const bool line_end = !shown.empty() && shown.back() == '\n';
    const std::string row = line_end ? shown.substr(0, shown.size() - 1) : shown;
    const row_fill fill = fill_of(row);
    const std::size_t reach =
        fill.rows_filled * screen_columns + static_cast<std::size_t>(fill.column);
    const bool tabs = row.find('\t') != std::string::npos;
    const auto reaches = [&] {
      return what(c) + " reaches column " + std::to_string(reach) + " with its TABs: ";
    };
    const std::string more_rows =
        "on a screen of " + std::to_string(screen_columns) + " columns it takes more than one row";
    const char longer[] = "the page that shows it runs longer than the screen";
    if (line_end && fill.rows_filled != 0 && fill.column == 0) {
      note(c, finding_kind::tab_overflow,
           reaches() + (reach == screen_columns ? "" : more_rows + ", and ") +
               "the screen goes on to the next row after its " + std::to_string(screen_columns) +
               "th column, so the line end leaves an empty row, and " + longer);
    } else if (tabs && (fill.rows_filled > 1 || (fill.rows_filled == 1 && fill.column != 0))) {
      note(c, finding_kind::tab_overflow, reaches() + more_rows + ", so " + longer);
    }
    // A zero byte's finding tells of the row it leaves open, and after the
    // manual's last line comes the prompt. A lone star, whose line end the
    // heading's space takes, is shown only for keys of stars and blanks.
    if (line_end || fill.column == 0 || c.zero_at != none || i + 1 == chunks_.size() ||
        (c.star && c.text == "*\n")) {
      return;
    }
    note(c, finding_kind::next_line_runs_on,
         what(c) + " fills " + std::to_string(fill.column) + " columns of its " +
             (fill.rows_filled == 0 ? "row" : "last row") + " with its first " +
             std::to_string(row.size()) + " bytes" + filled_fewer_because(row) +
             ": zelman gives a line of " + std::to_string(screen_columns) +
             " bytes or more no line end of its own, as the screen wraps it, so the next "
             "line shown runs on in its row");
  }

  // " (colour codes take no column, ...)": what in a row's bytes takes
  // other columns than a byte each.
  static std::string filled_fewer_because(const std::string& row) {
    std::vector<std::string> causes;
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
    bool colour = false;
    for (std::size_t b = 0; b < row.size(); ++b) {
      if (colour_code_size(bytes + b, row.size() - b) != 0) colour = true;
    }
    if (colour) causes.emplace_back("colour codes take no column");
    if (row.find('\a') != std::string::npos) causes.emplace_back("a bell takes none");
    if (row.find('\b') != std::string::npos) causes.emplace_back("a backspace takes one back");
    if (row.find('\t') != std::string::npos) causes.emplace_back("a TAB takes up to 8");
    if (holds_utf8_text(row)) {
      causes.emplace_back("a UTF-8 character takes the cells of one character");
    }
    std::string text;
    for (std::size_t k = 0; k < causes.size(); ++k)
      text += (k == 0 ? " (" : ", ") + causes[k];
    return causes.empty() ? text : text + ")";
  }

  // " (characters 69 to 77 of its UTF-8 text)" for a line of UTF-8 text cut
  // at byte `cut` (from 0).
  static std::string cut_in_characters(const std::string& line, std::size_t cut) {
    if (!holds_utf8_text(line)) return "";
    const std::size_t first = character_number(line, cut);
    const std::size_t last = character_number(line, line.size() - 1);
    return first == last ? " (character " + std::to_string(first) + " of its UTF-8 text)"
                         : " (characters " + std::to_string(first) + " to " + std::to_string(last) +
                               " of its UTF-8 text)";
  }

  // A line longer than the screen, told once its last piece is read.
  void check_line_length(std::size_t i) {
    const chunk& c = chunks_[i];
    if (c.column == 1) {
      line_size_ = 0;
      pieces_ = 0;
      hidden_.clear();
    }
    line_size_ += c.size;
    ++pieces_;
    const std::size_t visible = c.size - (c.ends_line ? 1 : 0);
    // More than three are told as every piece's: only so many are kept.
    if (visible > screen_columns && hidden_.size() < 4) {
      hidden_.emplace_back(c.column + screen_columns, c.column + visible - 1);
    }
    if (!c.ends_line && i + 1 < chunks_.size()) return;
    const std::size_t length = line_size_ - (c.ends_line ? 1 : 0);
    if (pieces_ == 1 && length <= screen_columns) return;
    const std::string of = "line of " + std::to_string(length) + " bytes: zelman ";
    const std::string columns = std::to_string(screen_columns) + " columns";
    if (pieces_ == 1 && length > screen_columns) {
      held_.push_back({c.line, screen_columns + 1, finding_kind::long_line,
                       of + "cuts it to " + columns + ", so " +
                           never_show(screen_columns + 1, length) +
                           cut_in_characters(without_line_end(c.text), screen_columns)});
      held_.back().display_column = chunks_.display_of_cut();
    } else if (pieces_ > 1) {
      held_.push_back(
          {c.line, screen_columns + 1, finding_kind::long_line,
           of + "reads it as " + std::to_string(pieces_) + " lines of at most " +
               std::to_string(line_chars) + " bytes and cuts each to " + columns +
               hidden_in_pieces() +
               (c.size == 1 && c.ends_line ? "; its line end alone makes an empty line" : "")});
      held_.back().display_column = chunks_.display_of_cut();
    }
  }

  // ", so bytes ... never show" for the pieces of a line.
  std::string hidden_in_pieces() const {
    const auto& hidden = hidden_;
    if (hidden.empty()) return "";
    if (hidden.size() > 3) {
      return ", so bytes " + std::to_string(screen_columns + 1) + " to " +
             std::to_string(line_chars) + " of every piece of " + std::to_string(line_chars) +
             " never show";
    }
    if (hidden.size() == 1) return ", so " + never_show(hidden[0].first, hidden[0].second);
    std::string text = ", so bytes ";
    for (std::size_t h = 0; h < hidden.size(); ++h) {
      if (h != 0) text += h + 1 == hidden.size() ? " and " : ", ";
      text += std::to_string(hidden[h].first);
      if (hidden[h].second != hidden[h].first) text += " to " + std::to_string(hidden[h].second);
    }
    return text + " never show";
  }

  void check_ctrl_z() {
    // A Ctrl-Z that only line ends follow marks the end, as DOS editors
    // wrote it.
    if (!watch_.text_after_ctrl_z()) return;
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t display = 1;
    if (!chunks_.empty()) {
      const chunk& c = chunks_.back();
      line = c.ends_line ? c.line + 1 : c.line;
      column = c.ends_line ? 1 : c.column + c.size;
      display = c.ends_line ? 1 : c.display_end + 1;
    }
    held_.push_back({line, column, finding_kind::ctrl_z,
                     "Ctrl-Z: zelman reads no further, and never shows the rest of the file"});
    held_.back().display_column = display;
  }

  // On a UTF-8 terminal the first line shown that holds a byte above 7Fh
  // decides the encoding of the whole run: told at the first line of the
  // second encoding, with the lines of the first before it.
  void check_encoding(std::size_t i) {
    // A byte order mark's line is never shown.
    if (i == 0 && begins_with_byte_order_mark()) return;
    const std::string& shown = shown_;
    const text_charset charset = charset_of(shown.data(), shown.size());
    const bool utf8 = charset == text_charset::utf8 && holds_utf8_text(shown);
    if (charset != text_charset::other && !utf8) return;
    lines_of_encoding& these = utf8 ? utf8_lines_ : other_lines_;
    const lines_of_encoding& others = utf8 ? other_lines_ : utf8_lines_;
    const bool first_of_these = these.count == 0;
    these.add(chunks_[i]);
    if (!first_of_these || others.count == 0) return;
    note(chunks_[i], finding_kind::mixed_encoding,
         "first line of " + std::string(utf8 ? "UTF-8 text" : "bytes above 7Fh that are no UTF-8") +
             "; " +
             (utf8 ? "bytes above 7Fh that are no UTF-8 stand in " : "UTF-8 text stands in ") +
             others.told() +
             " before it: on a UTF-8 terminal zelman draws a run in the encoding of the first "
             "such line it shows, so where it shows a line of code page 437 first, the UTF-8 "
             "lines come out as code page 437 glyphs");
  }

  const bool all_;     // every finding, not the sections alone
  std::string shown_;  // what the screen shows of the chunk checked now
  const char* key_forms_ = "";
  ctrl_z_watch watch_;
  chunk_window chunks_;
  const check_sinks& sinks_;
  std::vector<finding> held_;  // found, not yet handed on
  std::size_t sections_ = 0;
  text_place last_section_ = {0, 0};  // the last section's heading
  bool any_findable_ = false;
  // The finding of a frame line that opens no box, while the blank lines
  // after it are read.
  finding lost_finding_ = {0, 0, finding_kind::frame_opens_no_box, ""};
  bool losing_ = false;
  std::size_t lost_from_ = none;
  // The line read now, for its length.
  std::size_t line_size_ = 0;
  std::size_t pieces_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> hidden_;  // bytes past the cut, by piece
  lines_of_encoding utf8_lines_;
  lines_of_encoding other_lines_;
  state state_ = state::before_box;
  std::size_t frame_ = none;     // the last frame line
  std::size_t box_heading_ = 0;  // the last box's heading
  // A key without blanks or stars finds that heading: one of its words, or
  // some key at all.
  bool box_findable_ = false;
  bool box_owns_ = false;
  // The sections the lines read now are shown in.
  section_owners owners_;
  std::size_t last_outside_box_ = none;  // the last star line outside a box that a key finds
  bool text_before_box_ = false;
  bool glyph_reported_ = false;
  bool c1_reported_ = false;
};

void chunk_window::read_next() {
  // For the sections, a run of whole lines without a star walks as one
  // such line does: each only ends a heading's box or stands between two
  // lines, and the walk tells its kind without its text. One chunk stands
  // for the run, and the lines are counted.
  if (star_texts_only_ && column_ == 1) {
    const std::size_t lines = reader_.pass_over_lines_without_star();
    if (lines != 0) {
      chunk& c = slots_[count_ % slot_count];
      c.line = line_number_;
      c.column = 1;
      c.size = 1;
      c.ends_line = true;
      c.star = false;
      plain_text(c);
      line_number_ += lines;
      return;
    }
  }
  line_buffer line;
  const std::size_t got = reader_.read_line(line);
  if (got == 0) {
    ended_ = true;
    return;
  }
  chunk& c = slots_[count_ % slot_count];
  c.line = line_number_;
  c.column = column_;
  c.size = got;
  c.ends_line = line[got - 1] == '\n';
  c.display_start = display_;
  const std::size_t cut = screen_columns + 1;
  if (c.column <= cut && cut < c.column + got) {
    display_of_cut_ = display_column_after(display_, line, cut - c.column) + 1;
  }
  display_ = display_column_after(display_, line, got);
  c.display_end = display_;
  c.star = line[0] == '*';
  if (star_texts_only_ && !c.star && !is_blank(line[0])) {
    plain_text(c);
    move_on(c);
    return;
  }
  const std::size_t body = got - (c.ends_line ? 1 : 0);
  c.plain = all_printable_ascii(line, body);
  const void* const zero = c.plain ? nullptr : std::memchr(line, '\0', got);
  c.text.assign(line, zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) -
                                                                 static_cast<const char*>(line))
                                      : got);
  c.zero_at = zero != nullptr ? c.text.size() : none;
  c.frame = c.star && is_frame_line(line);
  c.stars = c.star || is_blank(line[0]) ? stars_only(c.text) : 0;
  // A frame line's keyword text is the frame lines' own, which holds no word.
  c.findable = c.star && !c.frame && !is_blank_line(keyword_part(keyword_text_of(c.text)));

  ++count_;
  move_on(c);
}

void chunk_window::plain_text(chunk& c) {
  c.text.clear();
  c.plain = false;
  c.zero_at = none;
  c.stars = 0;
  c.frame = false;
  c.findable = false;
  ++count_;
}

void chunk_window::move_on(const chunk& c) {
  if (c.ends_line) {
    ++line_number_;
    column_ = 1;
    display_ = 0;
  } else {
    column_ += c.size;
  }
}

}  // namespace

void check_manual(manual_source& source, const char* key_forms, bool sections_only,
                  const check_sinks& sinks) {
  checker(source, key_forms, sections_only, sinks).run();
}

manual_report check_manual_text(const std::string& text, const char* key_forms) {
  manual_report report;
  memory_manual source(text);
  check_manual(source, key_forms, false,
               {[&](finding&& f) { report.findings.push_back(std::move(f)); },
                [&](section_entry&& s) { report.sections.push_back(std::move(s)); }});
  return report;
}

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

std::string format_finding(const std::string& file, const finding& f, column_unit unit) {
  const finding_kind_info& kind = info_of(f.kind);
  // The manual as a whole is told at its first line, as compilers do.
  std::string line = file + ":" + std::to_string(f.line != 0 ? f.line : 1) + ":";
  const std::size_t column =
      unit == column_unit::display && f.display_column != 0 ? f.display_column : f.column;
  if (f.line != 0 && column != 0) line += std::to_string(column) + ":";
  return line + (kind.error ? " error: " : " warning: ") + without_control_bytes(f.text) + "; " +
         kind.advice + " [" + kind.name + "]\n";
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

void keyword_collection::add(const section_entry& s) {
  // Most keywords of a large manual are repeats: each upper-case form is
  // kept once, with its first spelling, and only those are sorted.
  for (const std::string& word : s.keywords)
    first_.emplace(upper(word), word);
}

std::vector<std::string> keyword_collection::sorted() const {
  using form = std::pair<const std::string, std::string>;
  std::vector<const form*> forms(first_.size());
  std::transform(first_.begin(), first_.end(), forms.begin(), [](const form& f) { return &f; });
  std::sort(forms.begin(), forms.end(),
            [](const form* a, const form* b) { return a->first < b->first; });
  std::vector<std::string> words(forms.size());
  std::transform(forms.begin(), forms.end(), words.begin(),
                 [](const form* f) { return f->second; });
  return words;
}

std::vector<std::string> unique_keywords(const std::vector<section_entry>& sections) {
  keyword_collection keywords;
  for (const section_entry& s : sections)
    keywords.add(s);
  return keywords.sorted();
}
