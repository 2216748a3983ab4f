// Reading the manual's text format: DOS text chunks, frame lines, keywords.
#include "manual.h"

#include <cstring>

#include "host.h"

namespace {

constexpr char ctrl_z = 0x1A;

// Counts the bytes of [begin, end) that are not CR.
std::size_t count_non_cr(const char* begin, const char* end) {
  std::size_t crs = 0;
  for (const char* p = begin; p != end; ++p)
    crs += (*p == '\r');
  return static_cast<std::size_t>(end - begin) - crs;
}

// The byte after the last line feed of [begin, end), or begin when it holds
// none. Lines are short, so looking back from the end finds one soon.
const char* after_last_line_feed(const char* begin, const char* end) {
  for (const char* p = end; p != begin; --p) {
    if (p[-1] == '\n') return p;
  }
  return begin;
}

}  // namespace

bool manual_reader::refill() {
  pos_ = end_ = 0;
  if (at_end_) return false;
  const long got = host_.read_manual(block_, block_size);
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

bool manual_reader::read_line(line_buffer& line) {
  // Every caller stops at a chunk's end, so a chunk begins here.
  std::size_t n = 0;
  while (pos_ != end_ || refill()) {
    while (pos_ != end_) {
      const char c = block_[pos_++];
      if (c == '\r') continue;
      line[n++] = c;
      if (c == '\n' || n == line_chars) {
        line[n] = '\0';
        return true;
      }
    }
  }
  line[n] = '\0';
  return n != 0;
}

bool manual_reader::skip_to_star_chunk() {
  // A chunk begins after each line feed and after every line_chars
  // characters of a longer line, CRs not counted. Stars are rare in a
  // manual, so look for the next one and work out whether a chunk begins
  // there, rather than walking every line.
  while (pos_ != end_ || refill()) {
    const char* const begin = block_ + pos_;
    const char* const limit = block_ + end_;
    const char* const star = static_cast<const char*>(std::memchr(begin, '*', end_ - pos_));
    const char* const stop = star ? star : limit;
    const char* const line_begin = after_last_line_feed(begin, stop);
    const std::size_t taken = line_begin == begin ? column_ : 0;
    const std::size_t column = (taken + count_non_cr(line_begin, stop)) % line_chars;
    if (!star) {
      pos_ = end_;
      column_ = column;
      continue;
    }
    pos_ = static_cast<std::size_t>(star - block_);
    if (column == 0) {
      column_ = 0;
      return true;
    }
    pos_ += 1;
    column_ = (column + 1) % line_chars;
  }
  return false;
}

bool manual_reader::read_star_line(line_buffer& line) {
  return skip_to_star_chunk() && read_line(line);
}

bool is_frame_line(const char* line) {
  return std::strspn(line, "*") >= frame_stars;
}

void upcase_in_place(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

void make_keyword_text(line_buffer& line, line_buffer& keywords) {
  // A lone "*" at the very end of the manual has no second character to
  // replace; writing past its terminator would show stale bytes.
  if (line[1] != '\0') line[1] = ' ';
  std::memcpy(keywords, line, std::strlen(line) + 1);
  upcase_in_place(keywords);
  if (char* star = std::strchr(keywords + 1, '*')) star[1] = '\0';
}
