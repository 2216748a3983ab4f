// Reading the manual's text format: DOS text chunks, frame lines, keywords.
#include "manual.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "manual_source.h"

namespace {

constexpr char ctrl_z = 0x1A;

// The characters (CRs not counted) that stand between the last line feed of
// [begin, end) and its end; `*found` tells whether there was a line feed.
// Lines are short, so looking back from the end finds one soon.
std::size_t characters_after_line_feed(const char* begin, const char* end, bool* found) {
  std::size_t crs = 0;
  const char* p = end;
  for (; p != begin && p[-1] != '\n'; --p) {
    if (p[-1] == '\r') ++crs;
  }
  *found = p != begin;
  return static_cast<std::size_t>(end - p) - crs;
}

const char* find_byte(const char* p, char c, std::size_t size) {
  return static_cast<const char*>(std::memchr(p, c, size));
}

// True when the chunk that begins with the star at `star` certainly has the
// keyword text of a frame line: its third character is a star, with a second
// one that is neither a line end nor a zero. Bytes beyond the block, or a CR
// that would be dropped, leave it to the full reading.
bool frame_keywords_at(const char* star, const char* limit) {
  return limit - star > 2 && star[2] == '*' && star[1] != '\n' && star[1] != '\r' &&
         star[1] != '\0';
}

// The upper-case form of an ASCII letter a to z; every other byte as it is.
char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The lower-case form of an ASCII letter A to Z; every other byte as it is.
char lower_case(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// How often a byte stands in English text, higher for more often: letters
// by their frequency, blanks, line feeds and stars (every star line has
// one) most often of all.
int commonness(char c) {
  static const char letters[] = "zqxjkvbpygfwmucldrhsnioate";
  c = ascii_upper(c);
  for (int i = 0; letters[i] != '\0'; ++i) {
    if (ascii_upper(letters[i]) == c) return i + 1;
  }
  if (c == ' ' || c == '\n' || c == '*') return 100;
  if (c >= '0' && c <= '9') return 13;  // as often as 'm'
  return 4;                             // other marks and bytes above 7Fh: as seldom as 'k'
}

}  // namespace

bool manual_reader::refill() {
  pos_ = end_ = 0;
  forget_wanted();
  if (at_end_) return false;
  const long got = source_.read_manual(block_, block_size_);
  if (got <= 0) {
    at_end_ = true;
    return false;
  }
  end_ = static_cast<std::size_t>(got);
  if (const void* z = std::memchr(block_, ctrl_z, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(z) - block_);
    at_end_ = true;
  }
  return end_ != 0;
}

std::size_t manual_reader::take_chunk(char* line) {
  // Every caller stops at a chunk's end, so a chunk begins here. Copy runs of
  // bytes up to the line feed, stepping over each CR on the way.
  std::size_t n = 0;
  while (n != line_chars && (pos_ != end_ || refill())) {
    const char* const p = block_ + pos_;
    const std::size_t span = std::min(end_ - pos_, line_chars - n);
    const char* const lf = find_byte(p, '\n', span);
    const std::size_t run = lf != nullptr ? static_cast<std::size_t>(lf - p) + 1 : span;
    const char* const cr = find_byte(p, '\r', run);
    const std::size_t plain = cr != nullptr ? static_cast<std::size_t>(cr - p) : run;
    if (line != nullptr) std::memcpy(line + n, p, plain);
    n += plain;
    pos_ += plain;
    if (cr == nullptr) {
      if (lf != nullptr) break;
      continue;
    }
    pos_ += 1;  // the CR
    if (cr + 1 == lf) {
      // CR LF, the usual line end, in one step.
      if (line != nullptr) line[n] = '\n';
      n += 1;
      pos_ += 1;
      break;
    }
  }
  if (line != nullptr) line[n] = '\0';
  return n;
}

// cppcheck-suppress constParameter ; take_chunk writes the line
std::size_t manual_reader::read_line(line_buffer& line) {
  return take_chunk(line);
}

bool manual_reader::skip_to_star_chunk() {
  // A chunk begins after each line feed and after every line_chars
  // characters of a longer line, CRs not counted. Stars are rare in a
  // manual, so look for the next one and work out whether a chunk begins
  // there, rather than walking every line.
  while (pos_ != end_ || refill()) {
    const char* const begin = block_ + pos_;
    const char* const limit = block_ + end_;
    const char* const star = find_byte(begin, '*', end_ - pos_);
    const char* const stop = star != nullptr ? star : limit;
    bool line_feed = false;
    const std::size_t after = characters_after_line_feed(begin, stop, &line_feed);
    const std::size_t column = ((line_feed ? 0 : column_) + after) % line_chars;
    if (star == nullptr) {
      pos_ = end_;
      column_ = column;
      continue;
    }
    pos_ = static_cast<std::size_t>(star - block_);
    if (column != 0) {
      // Inside a chunk: go on after it when it ends at a line feed in this
      // block, which passes over the line's other stars too.
      pos_ += 1;
      column_ = (column + 1) % line_chars;
      if (column_ != 0) skip_line_feed_within(line_chars - column_);
      continue;
    }
    column_ = 0;
    if (pass_over_frames_ && frame_keywords_at(star, limit)) {
      if (!skip_line_feed_within(line_chars)) take_chunk(nullptr);
      continue;
    }
    if (!only_wanted_) return true;
    // A star chunk that a line feed ends in this block is judged where it
    // stands: without a byte looked for, or with one but no text, it is
    // passed over, and so is every line up to the one that holds the next
    // byte looked for. A chunk that may go on into the next block is read
    // whole and judged then.
    const char* const lf = find_byte(star, '\n', std::min(end_ - pos_, line_chars));
    if (lf == nullptr) return true;
    const std::size_t next = static_cast<std::size_t>(lf - block_) + 1;
    if (next_wanted(pos_ + 1) < next) {
      const answer holds = texts_in_chunk(star, lf);
      holds_text_ = holds == answer::yes;
      if (holds != answer::no) return true;
    }
    pos_ = next;
    move_to_line_of(next_wanted(pos_));
  }
  return false;
}

manual_reader::answer manual_reader::texts_in_chunk(const char* star, const char* lf) const {
  // The chunk's bytes after the star are those up to the line feed, less a
  // CR before it; a text without a line feed cannot take in the line feed.
  const char* end = lf;
  if (end != star + 1 && end[-1] == '\r') --end;
  const auto size = static_cast<std::size_t>(end - star - 1);
  if (texts_hold_line_feed_ || find_byte(star + 1, '\r', size) != nullptr) return answer::unsure;
  return holds_text(star + 1, size) ? answer::yes : answer::no;
}

std::size_t manual_reader::next_wanted(std::size_t from) {
  std::size_t nearest = end_;
  for (std::size_t i = 0; i != wanted_count_; ++i) {
    if (sought_from_[i] > from || from > found_at_[i]) {
      const char* const p = find_byte(block_ + from, wanted_[i], end_ - from);
      sought_from_[i] = from;
      found_at_[i] = p != nullptr ? static_cast<std::size_t>(p - block_) : end_;
    }
    nearest = std::min(nearest, found_at_[i]);
  }
  return nearest;
}

void manual_reader::forget_wanted() {
  std::fill(std::begin(sought_from_), std::end(sought_from_), static_cast<std::size_t>(-1));
  line_sought_for_ = static_cast<std::size_t>(-1);
}

void manual_reader::move_to_line_of(std::size_t at) {
  if (at == line_sought_for_ || at <= pos_) return;
  line_sought_for_ = at;
  // Whole lines are passed, so every chunk begins where it did.
  const char* p = block_ + at;
  while (p != block_ + pos_ && p[-1] != '\n')
    --p;
  if (p == block_ + pos_) return;
  pos_ = static_cast<std::size_t>(p - block_);
  column_ = 0;
}

bool manual_reader::skip_line_feed_within(std::size_t room) {
  // CRs take up bytes but no room, so a line feed within `room` bytes ends
  // the chunk whatever stands before it.
  const char* const lf = find_byte(block_ + pos_, '\n', std::min(end_ - pos_, room));
  if (lf == nullptr) return false;
  pos_ = static_cast<std::size_t>(lf - block_) + 1;
  column_ = 0;
  return true;
}

// cppcheck-suppress constParameter ; take_chunk writes the line
bool manual_reader::read_star_line(line_buffer& line) {
  while (skip_to_star_chunk()) {
    const bool known = holds_text_;
    holds_text_ = false;
    const std::size_t size = take_chunk(line);
    if (size == 0) return false;
    // The few lines that skip_to_star_chunk cannot judge from the block
    // alone (a CR inside, the block's end, a long line) are judged here.
    if (pass_over_frames_ && line[1] != '\0' && line[2] == '*') continue;
    if (only_wanted_ && !known && !holds_text(line + 1, size - 1)) continue;
    return true;
  }
  return false;
}

void manual_reader::pass_over_star_lines_without(const char* const* texts, int count) {
  char bytes[most_wanted_bytes];
  std::size_t found = 0;
  const auto add = [&](char c) {
    if (std::memchr(bytes, c, found) != nullptr) return true;
    if (found == most_wanted_bytes) return false;
    bytes[found++] = c;
    return true;
  };
  bool line_feed = false;
  if (count > static_cast<int>(most_wanted_bytes)) return;
  for (int i = 0; i < count; ++i) {
    const char* const text = texts[i];
    if (*text == '\0') return;  // it occurs everywhere
    std::size_t seldomest = 0;
    std::size_t size = 0;
    for (; text[size] != '\0'; ++size) {
      if (commonness(text[size]) < commonness(text[seldomest])) seldomest = size;
      line_feed = line_feed || text[size] == '\n';
    }
    text_size_[i] = size;
    text_sought_[i] = seldomest;
    // A chunk never holds a CR, so a text with one never occurs.
    if (text[seldomest] == '\r') continue;
    const char upper = ascii_upper(text[seldomest]);
    if (!add(upper) || !add(lower_case(upper))) return;  // too many to seek: nothing changes
  }
  std::copy_n(bytes, found, wanted_);
  wanted_count_ = found;
  texts_ = texts;
  text_count_ = count;
  texts_hold_line_feed_ = line_feed;
  only_wanted_ = true;
  forget_wanted();
}

bool manual_reader::holds_text(const char* bytes, std::size_t size) const {
  for (int i = 0; i < text_count_; ++i) {
    const char* const text = texts_[i];
    const std::size_t text_size = text_size_[i];
    const std::size_t sought = text_sought_[i];
    if (text_size > size) continue;
    // Each place of the byte looked for, in either case, where the text
    // would fit around it.
    const char* const first = bytes + sought;
    const std::size_t room = size - text_size + 1;
    const char upper = ascii_upper(text[sought]);
    const char lower = lower_case(upper);
    const char forms[] = {upper, lower};
    for (std::size_t form = 0; form != (lower == upper ? 1 : 2); ++form) {
      const char* const end = first + room;
      for (const char* p = first;
           (p = find_byte(p, forms[form], static_cast<std::size_t>(end - p))) != nullptr; ++p) {
        const char* const at = p - sought;
        std::size_t n = 0;
        while (n != text_size && ascii_upper(at[n]) == ascii_upper(text[n]))
          ++n;
        if (n == text_size) return true;
      }
    }
  }
  return false;
}

bool is_frame_line(const char* line) {
  return std::strspn(line, "*") >= frame_stars;
}

void upcase_in_place(char* text) {
  for (; *text != '\0'; ++text)
    *text = ascii_upper(*text);
}

void make_keyword_text(line_buffer& line, line_buffer& keywords) {
  // A lone "*" at the very end of the manual has no second character to
  // replace; writing past its terminator would show stale bytes.
  if (line[1] == '\0') {
    std::memcpy(keywords, line, 2);
    return;
  }
  line[1] = ' ';
  keywords[0] = '*';
  keywords[1] = ' ';
  // The text up to and including the next star, upper-cased while copied.
  const std::size_t rest = std::strlen(line + 2);
  const char* const star = find_byte(line + 2, '*', rest);
  const std::size_t size = 2 + (star != nullptr ? static_cast<std::size_t>(star - line) - 1 : rest);
  for (std::size_t i = 2; i != size; ++i)
    keywords[i] = ascii_upper(line[i]);
  keywords[size] = '\0';
}
