// Reading the manual's text format: DOS text chunks, frame lines, keywords.
#include "manual.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

bool manual_reader::refill() {
  pos_ = end_ = 0;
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
    if (!pass_over_frames_ || !frame_keywords_at(star, limit)) return true;
    if (!skip_line_feed_within(line_chars)) take_chunk(nullptr);
  }
  return false;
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

bool manual_reader::read_star_line(line_buffer& line) {
  while (skip_to_star_chunk() && read_line(line)) {
    // The few frame-like lines that skip_to_star_chunk cannot judge from the
    // block alone (a CR inside, or the block's end) are judged here.
    if (!pass_over_frames_ || line[1] == '\0' || line[2] != '*') return true;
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
  // Upper-case while copying, up to and including the next star.
  std::size_t i = 2;
  for (char c; (c = line[i]) != '\0'; ++i) {
    keywords[i] = ascii_upper(c);
    if (c == '*') {
      ++i;
      break;
    }
  }
  keywords[i] = '\0';
}
