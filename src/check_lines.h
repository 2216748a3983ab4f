// The manual's lines as zelman-check reads them, and what every judge of them shares.
#ifndef ZELMAN_CHECK_LINES_H_
#define ZELMAN_CHECK_LINES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "byte_lanes.h"
#include "check.h"
#include "console.h"
#include "dos_screen.h"
#include "manual.h"
#include "manual_source.h"
#include "utf8.h"

namespace check_detail {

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
inline std::size_t display_column_after(std::size_t column, const char* text, std::size_t size) {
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
// to 7Eh: sixteen at a time where the target can, else eight, as most lines
// of a manual are.
inline bool all_printable_ascii(const char* text, std::size_t size) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t high = 0x8080808080808080ULL;
  std::size_t i = 0;
  if (whole_lanes && size >= 16) {
    // The last sixteen bytes taken at once too, over bytes seen already.
    const auto unprintable = [text](std::size_t at) {
      byte_lanes lanes;
      load_lanes(text + at, lanes);
      return lane_bits(reinterpret_cast<byte_lanes>((lanes < ' ') | (lanes >= 0x7F))) != 0;
    };
    for (; i + 16 <= size; i += 16) {
      if (unprintable(i)) return false;
    }
    return i == size || !unprintable(size - 16);
  }
  for (; i + 8 <= size; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, text + i, 8);
    // A byte below 20h borrows into its top bit, one above 7Fh has it set;
    // a borrow passed on comes only from a byte below 20h.
    if ((((eight - 0x20 * ones) | eight) & high) != 0) return false;
    // DEL, 7Fh, made a zero byte.
    const std::uint64_t del = eight ^ (0x7F * ones);
    if (((del - ones) & ~del & high) != 0) return false;
  }
  for (; i < size; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < ' ' || b >= 0x7F) return false;
  }
  return true;
}

inline bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

inline bool is_blank_line(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return is_blank(c) || c == '\n'; });
}

// The stars of a line made of stars alone, blanks around them allowed; 0 for
// any other line.
inline std::size_t stars_only(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin != end && is_blank(text[begin]))
    ++begin;
  while (end != begin && (is_blank(text[end - 1]) || text[end - 1] == '\n'))
    --end;
  if (begin == end || text.find_first_not_of('*', begin) < end) return 0;
  return end - begin;
}

inline std::string hex(unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string() + digits[c >> 4] + digits[c & 0xF] + "h";
}

// A byte for a message: itself when it is printable ASCII, else in hex.
inline std::string byte_name(unsigned char c) {
  if (c > ' ' && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  if (c == '\t') return "a TAB";
  return "byte " + hex(c);
}

// "bytes 81 to 99" or "byte 81".
inline std::string bytes_named(std::size_t first, std::size_t last) {
  if (first == last) return "byte " + std::to_string(first);
  return "bytes " + std::to_string(first) + " to " + std::to_string(last);
}

// "bytes 81 to 99 never show" or "byte 81 never shows".
inline std::string never_show(std::size_t first, std::size_t last) {
  return bytes_named(first, last) + (first == last ? " never shows" : " never show");
}

inline std::string upper(std::string text) {
  upcase_in_place(&text[0]);
  return text;
}

inline std::string without_line_end(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// What the screen shows of a chunk: its first screen_columns bytes.
inline std::string shown_part(const std::string& text) {
  return text.substr(0, screen_columns);
}

// The chunk as a heading is shown: its second character a space.
inline std::string as_heading(std::string text) {
  if (text.size() > 1) text[1] = ' ';
  return text;
}

inline bool holds_control_byte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7F;
  });
}

// The words of a heading's keywords, as written in the line shown.
inline std::vector<std::string> words_of(const std::string& keywords) {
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
inline std::string keyword_text_of(const std::string& text) {
  line_buffer line;
  line_buffer keywords;
  std::memcpy(line, text.c_str(), text.size() + 1);
  make_keyword_text(line, keywords);
  return keywords;
}

// The keyword text without its "* " and its second star: what keys are
// meant to be found in. Empty for the frame lines' own text, and for a lone
// star.
inline std::string keyword_part(const std::string& keyword_text) {
  if (keyword_text.size() <= 2) return "";
  std::string part = keyword_text.substr(2);
  if (part.back() == '*') part.pop_back();
  return part;
}

// The number of the UTF-8 character that holds byte `at` (from 0) of
// `text`, from 1.
inline std::size_t character_number(const std::string& text, std::size_t at) {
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
inline bool holds_utf8_text(const std::string& text) {
  if (charset_of(text.data(), text.size()) != text_charset::utf8) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const utf8_character u = read_utf8(bytes + i, text.size() - i);
    if (u.kind == utf8_character::form::whole && u.size > 1) return true;
    i += u.kind == utf8_character::form::cut_short ? text.size() - i : u.size;
  }
  return false;
}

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
    char block[16 * 1024];
    // Each read looks at what it got, until text turns up or the file ends.
    for (;;) {
      if (!seen_ || text_after_) return;
      if (read_manual(block, sizeof block) <= 0) return;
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
  // The plain short lines of text read last one after the other, each a
  // chunk of its own (read_next).
  std::size_t text_lines_ = 0;
};

// What the judges of a manual share: its chunks, the findings not yet handed
// on, and what the screen shows of the chunk judged now.
struct check_context {
  chunk_window& chunks;
  std::vector<finding>& held;
  const std::string& shown;
};

// A judge of one side of a manual: the chunks it looks at, and the findings
// it notes.
class judge {
 public:
  explicit judge(check_context& context)
      : chunks_(context.chunks), held_(context.held), shown_(context.shown) {}

 protected:
  // Notes a finding of kind `k` on `c` with the message of its form `form`
  // and `facts` (message_of), at `column`, or at the chunk's start for 0.
  finding& note(const chunk& c, finding_kind k, std::size_t form,
                std::initializer_list<std::string> facts = {}, std::size_t column = 0) {
    if (column == 0) column = c.column;
    held_.push_back({c.line, column, k, message_of(k, form, facts)});
    // The bytes before it in the chunk, as far as the chunk's text holds
    // them, and a column each past a zero byte.
    const std::size_t before = column - c.column;
    const std::size_t held = std::min(before, c.text.size());
    held_.back().display_column =
        display_column_after(c.display_start, c.text.data(), held) + (before - held) + 1;
    return held_.back();
  }

  // A repair's places in chunk `c`'s line: the column past its last byte,
  // and the whole of a line that is one chunk, without its line end.
  static std::size_t end_column(const chunk& c) {
    return c.column + c.size - (c.ends_line ? 1 : 0);
  }
  static bool whole_line(const chunk& c) {
    return c.column == 1 && c.zero_at == none && (c.ends_line || c.size < line_chars);
  }
  static text_edit replace_line(const chunk& c, const std::string& text) {
    return {{c.line, 1}, {c.line, end_column(c)}, text};
  }
  static std::string frame_text() { return std::string(frame_stars, '*'); }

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

  bool begins_with_byte_order_mark() const {
    return !chunks_.empty() && chunks_[0].line == 1 && chunks_[0].column == 1 &&
           chunks_[0].text.compare(0, 3, byte_order_mark) == 0;
  }

  // What a chunk shows on the screen.
  std::string shown_of(std::size_t i) const {
    return shown_part(is_star(i) ? as_heading(chunks_[i].text) : chunks_[i].text);
  }

  chunk_window& chunks_;
  std::vector<finding>& held_;
  const std::string& shown_;
};

}  // namespace check_detail

#endif  // ZELMAN_CHECK_LINES_H_
