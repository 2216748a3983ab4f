// Reading the manual's text format: DOS text chunks, frame lines, keywords.
#include "manual.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

#include "manual_source.h"

namespace {

const char* find_byte(const char* p, char c, std::size_t size) {
  return static_cast<const char*>(std::memchr(p, c, size));
}

// The last line feed of [begin, end), or null. Lines are short, so the
// bytes just before the end are looked at one by one; beyond them, a line
// without end (or a file without any) is searched with memchr, a window
// twice as wide each time, so that the search costs what memchr does.
const char* last_line_feed(const char* begin, const char* end) {
  const char* p = end;
  for (int n = 0; n != 64 && p != begin; ++n, --p) {
    if (p[-1] == '\n') return p - 1;
  }
  std::size_t window = 256;
  while (p != begin) {
    const auto left = static_cast<std::size_t>(p - begin);
    const char* const from = left > window ? p - window : begin;
    if (find_byte(from, '\n', static_cast<std::size_t>(p - from)) != nullptr) {
      while (p[-1] != '\n')
        --p;
      return p - 1;
    }
    p = from;
    window *= 2;
  }
  return nullptr;
}

// The bytes `c` among the `size` bytes at `p`, counted a run at a time in
// a byte, which compilers turn into a wide count; a run of 240 bytes fits a
// byte's count and leaves no odd bytes over for vectors of 16 or 32.
std::size_t count_byte(const char* p, char c, std::size_t size) {
  std::size_t count = 0;
  while (size != 0) {
    const std::size_t run = std::min<std::size_t>(size, 240);
    unsigned char in_run = 0;
    for (std::size_t i = 0; i != run; ++i)
      in_run = static_cast<unsigned char>(in_run + (p[i] == c ? 1 : 0));
    count += in_run;
    p += run;
    size -= run;
  }
  return count;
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

// Six bits of a byte, the same for both cases of a letter: all but bit 5
// (the case) and bit 7. Letters, digits and blanks each have their own;
// other bytes may share one, which costs only a closer look.
unsigned six_of(unsigned char c) {
  return (c & 0x1FU) | (c >> 1 & 0x20U);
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

// Four bytes of text read as one number, wherever they stand.
using loose_word [[gnu::may_alias, gnu::aligned(1)]] = std::uint32_t;

// Whether any of the four bytes of `four` is below a space: only such a
// byte borrows on taking 20h from each and had its top bit clear.
bool below_space(std::uint32_t four) {
  return ((four - 0x20202020U) & ~four & 0x80808080U) != 0;
}

// The first byte below a space from `p` on, or `last` where there is none.
// Eight bytes a step, then the four that hold it one by one; on its own,
// the loop keeps what it needs in registers.
[[gnu::noinline]] const unsigned char* first_below_space(const unsigned char* p,
                                                         const unsigned char* last) {
  const unsigned char* const steps_end = p + (static_cast<std::size_t>(last - p) & ~std::size_t{7});
  for (; p != steps_end; p += 8) {
    if (below_space(*reinterpret_cast<const loose_word*>(p))) break;
    if (below_space(*reinterpret_cast<const loose_word*>(p + 4))) {
      p += 4;
      break;
    }
  }
  if (p != steps_end) {
    while (*p >= ' ')
      ++p;
    return p;
  }
  while (p != last && *p >= ' ')
    ++p;
  return p;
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

const char* manual_reader::take_plain_line(std::size_t& size) {
  if (pos_ == end_ && !refill()) return nullptr;
  // A chunk begins here. Up to its line feed, at most line_chars characters
  // with it, and a CR before that, the bytes are looked through four at a
  // time: only a byte below a space borrows on taking 20h from each and had
  // its top bit clear.
  const auto* const bytes = reinterpret_cast<const unsigned char*>(block_ + pos_);
  const std::size_t limit = std::min(end_ - pos_, line_chars + 1);
  const auto n = static_cast<std::size_t>(first_below_space(bytes, bytes + limit) - bytes);
  if (n == limit || n == line_chars) return nullptr;
  std::size_t past = n + 1;
  if (bytes[n] == '\r') {
    if (past == limit || bytes[past] != '\n') return nullptr;
    ++past;
  } else if (bytes[n] != '\n') {
    return nullptr;
  }
  size = n;
  pos_ += past;
  return reinterpret_cast<const char*>(bytes);
}

std::size_t manual_reader::pass_over_lines_without_star() {
  // Stars are rare, so the next one is looked for and the line feeds before
  // its line counted, both at memory speed. A line that goes on into the
  // next block is left to read_line.
  if (pos_ == end_ && !refill()) return 0;
  const char* const begin = block_ + pos_;
  const char* const star = find_byte(begin, '*', end_ - pos_);
  const char* const lf = last_line_feed(begin, star != nullptr ? star : block_ + end_);
  if (lf == nullptr) return 0;
  pos_ = static_cast<std::size_t>(lf - block_) + 1;
  return count_byte(begin, '\n', static_cast<std::size_t>(lf - begin) + 1);
}

std::size_t manual_reader::next_place(char c, std::size_t from, known_place& known) {
  if (known.from > from || from > known.at) {
    const char* const p = find_byte(block_ + from, c, end_ - from);
    known = {from, p != nullptr ? static_cast<std::size_t>(p - block_) : end_};
  }
  return known.at;
}

std::size_t manual_reader::characters_after_line_feed(std::size_t from, std::size_t to,
                                                      bool* found) {
  // A stretch without a line feed, a long line's or a file's that has none,
  // is told by the place known of the next one rather than by looking back
  // through it; so are CRs.
  *found = next_place('\n', from, line_feed_) < to;
  if (*found)
    from = static_cast<std::size_t>(last_line_feed(block_ + from, block_ + to) - block_) + 1;
  const std::size_t cr = next_place('\r', from, cr_);
  if (cr >= to) return to - from;
  return to - from - count_byte(block_ + cr, '\r', to - cr);
}

bool manual_reader::skip_to_star_chunk() {
  // A chunk begins after each line feed and after every line_chars
  // characters of a longer line, CRs not counted. Stars are rare in a
  // manual, so look for the next one and work out whether a chunk begins
  // there, rather than walking every line.
  while (pos_ != end_ || refill()) {
    move_to_chunk_with_star();
    const char* const begin = block_ + pos_;
    const char* const limit = block_ + end_;
    const char* const star = find_byte(begin, '*', end_ - pos_);
    const char* const stop = star != nullptr ? star : limit;
    bool line_feed = false;
    const std::size_t after =
        characters_after_line_feed(pos_, static_cast<std::size_t>(stop - block_), &line_feed);
    const std::size_t column = ((line_feed ? 0 : column_) + after) % line_chars;
    if (star == nullptr) {
      pos_ = end_;
      column_ = column;
      continue;
    }
    pos_ = static_cast<std::size_t>(star - block_);
    if (column != 0) {
      // Inside a chunk: go on after it when it ends in this block, which
      // passes over its other stars too.
      pos_ += 1;
      column_ = (column + 1) % line_chars;
      if (column_ != 0) skip_rest_of_chunk(line_chars - column_);
      continue;
    }
    column_ = 0;
    if (pass_over_frames_ && frame_keywords_at(star, limit)) {
      if (!skip_rest_of_chunk(line_chars)) take_chunk(nullptr);
      continue;
    }
    if (!only_wanted_) return true;
    // A star chunk that the block holds whole is judged where it stands:
    // without a byte looked for, or with one but no text, it is passed over,
    // and so is every line up to the one that holds the next byte looked
    // for. A chunk that may go on into the next block is read whole and
    // judged then.
    const char* const chunk_end = chunk_end_at(star);
    if (chunk_end == nullptr) return true;
    const auto next = static_cast<std::size_t>(chunk_end - block_);
    const std::size_t wanted = next_wanted(pos_ + 1);
    if (wanted < next) {
      const answer holds = texts_in_chunk(star, chunk_end, block_ + wanted);
      holds_text_ = holds == answer::yes;
      if (holds != answer::no) return true;
    }
    pos_ = next;
    move_to_line_of(next_wanted(pos_));
  }
  return false;
}

void manual_reader::move_to_chunk_with_star() {
  // In a long stretch without line feeds and CRs, a line's or a file's that
  // has none, chunks begin every line_chars bytes: the first byte of each
  // is looked at instead of every star. Only far line feeds are checked for
  // CRs, so that ordinary lines cost nothing more.
  constexpr std::size_t long_stretch = 2 * line_chars;
  const std::size_t lf = next_place('\n', pos_, line_feed_);
  if (lf - pos_ <= long_stretch) return;
  const std::size_t plain = std::min(lf, next_place('\r', pos_, cr_));
  if (plain - pos_ <= long_stretch) return;
  std::size_t at = pos_ + (line_chars - column_) % line_chars;
  while (at < plain && block_[at] != '*')
    at += line_chars;
  // At a chunk that begins with a star, or else at the stretch's last chunk,
  // which the search for stars goes on from.
  pos_ = at < plain ? at : at - line_chars;
  column_ = 0;
}

const char* manual_reader::chunk_end_at(const char* star) {
  // A line feed among the first line_chars bytes ends the chunk, whatever
  // CRs stand before it; so does one right after line_chars characters and a
  // CR. Without a line feed, line_chars bytes with no CR among them are a
  // whole chunk.
  const auto at = static_cast<std::size_t>(star - block_);
  const std::size_t left = end_ - at;
  const std::size_t lf = next_place('\n', at, line_feed_);
  if (lf - at < std::min(left, line_chars)) return block_ + lf + 1;
  if (left < line_chars) return nullptr;
  if (left > line_chars && star[line_chars] == '\n' && star[line_chars - 1] == '\r') {
    return star + line_chars + 1;
  }
  return next_place('\r', at, cr_) - at >= line_chars ? star + line_chars : nullptr;
}

manual_reader::answer manual_reader::texts_in_chunk(const char* star, const char* end,
                                                    const char* wanted) const {
  // The chunk's bytes after the star are those up to its end, less a line
  // feed and a CR before it; a text without a line feed cannot take in the
  // line feed.
  if (end[-1] == '\n' && end - 1 != star) {
    --end;
    if (end != star + 1 && end[-1] == '\r') --end;
  }
  const auto size = static_cast<std::size_t>(end - star - 1);
  if (texts_hold_line_feed_ || find_byte(star + 1, '\r', size) != nullptr) return answer::unsure;
  return holds_text(star + 1, size, static_cast<std::size_t>(wanted - star - 1)) ? answer::yes
                                                                                 : answer::no;
}

std::size_t manual_reader::next_wanted(std::size_t from) {
  if (!sought_alone_) {
    // Many bytes: one pass through the table, four bytes a step.
    if (sought_from_[0] > from || from > found_at_[0]) {
      const auto* p = reinterpret_cast<const unsigned char*>(block_ + from);
      const auto* const end = reinterpret_cast<const unsigned char*>(block_ + end_);
      while (end - p >= 4 && !(wanted_[p[0]] || wanted_[p[1]] || wanted_[p[2]] || wanted_[p[3]]))
        p += 4;
      while (p != end && !wanted_[*p])
        ++p;
      sought_from_[0] = from;
      found_at_[0] = static_cast<std::size_t>(reinterpret_cast<const char*>(p) - block_);
    }
    return found_at_[0];
  }
  std::size_t nearest = end_;
  for (std::size_t i = 0; i != alone_count_; ++i) {
    if (sought_from_[i] > from || from > found_at_[i]) {
      const char* const p = find_byte(block_ + from, alone_[i], end_ - from);
      sought_from_[i] = from;
      found_at_[i] = p != nullptr ? static_cast<std::size_t>(p - block_) : end_;
    }
    nearest = std::min(nearest, found_at_[i]);
  }
  return nearest;
}

void manual_reader::forget_wanted() {
  std::fill(std::begin(sought_from_), std::end(sought_from_), static_cast<std::size_t>(-1));
  line_feed_ = cr_ = known_place{};
  line_sought_for_ = static_cast<std::size_t>(-1);
}

void manual_reader::move_to_line_of(std::size_t at) {
  if (at == line_sought_for_ || at <= pos_) return;
  line_sought_for_ = at;
  // Whole lines are passed, so every chunk begins where it did. The byte is
  // often on the line already reached: the next line feed tells.
  if (next_place('\n', pos_, line_feed_) >= at) return;
  const char* const lf = last_line_feed(block_ + pos_, block_ + at);
  if (lf == nullptr) return;
  pos_ = static_cast<std::size_t>(lf - block_) + 1;
  column_ = 0;
}

bool manual_reader::skip_rest_of_chunk(std::size_t room) {
  // CRs take up bytes but no room: each one found widens the stretch by a
  // byte. A line feed within the room ends the chunk, and so does its end.
  std::size_t at = pos_;
  for (;;) {
    const std::size_t span = std::min(end_ - at, room);
    const std::size_t lf = next_place('\n', at, line_feed_);
    const std::size_t cr = next_place('\r', at, cr_);
    if (cr < std::min(lf, at + span)) {
      room -= cr - at;
      at = cr + 1;
      continue;
    }
    if (lf >= at + span && span != room) return false;  // the block ends first
    pos_ = lf < at + span ? lf + 1 : at + room;
    column_ = 0;
    return true;
  }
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

std::size_t manual_reader::keep_room(std::size_t count) {
  if (count <= texts_kept) return texts_kept;
  // The block's last quarter, where the reader has one to spare; the
  // records begin at a place fit for them.
  const std::size_t heads_size = pair_heads * sizeof(std::uint16_t);
  if (block_size_ / 4 <= heads_size) return texts_kept;
  const std::size_t fit =
      std::min({count, most_kept, (block_size_ / 4 - heads_size) / sizeof(kept_text)});
  if (fit <= texts_kept) return texts_kept;
  std::size_t at = block_size_ - fit * sizeof(kept_text) - heads_size;
  at -= reinterpret_cast<std::uintptr_t>(block_ + at) % alignof(kept_text);
  if (at < end_) return texts_kept;  // bytes read already lie there
  kept_ = reinterpret_cast<kept_text*>(block_ + at);
  heads_ = new (block_ + at + fit * sizeof(kept_text)) std::uint16_t[pair_heads]();
  heads_by_pair_ = true;
  block_size_ = at;
  return fit;
}

void manual_reader::pass_over_star_lines_without(const char* const* texts, int count) {
  // Bytes are sought alone while few; past bytes_sought_alone, through the
  // table alone.
  char alone[bytes_sought_alone];
  std::size_t alone_count = 0;
  bool many = false;
  const auto want = [&](char c) {
    auto& wanted = wanted_[static_cast<unsigned char>(c)];
    if (wanted) return;
    wanted = true;
    if (alone_count == bytes_sought_alone) many = true;
    if (!many) alone[alone_count++] = c;
  };
  for (int i = 0; i < count; ++i) {
    if (*texts[i] == '\0') return;  // it occurs everywhere: nothing changes
  }
  std::size_t kept = 0;
  const std::size_t room = keep_room(static_cast<std::size_t>(count));
  unkept_from_ = count;
  for (int i = 0; i < count; ++i) {
    const char* const text = texts[i];
    std::size_t seldomest = 0;
    std::size_t size = 0;
    bool cr = false;
    for (; text[size] != '\0'; ++size) {
      if (commonness(text[size]) < commonness(text[seldomest])) seldomest = size;
      texts_hold_line_feed_ = texts_hold_line_feed_ || text[size] == '\n';
      cr = cr || text[size] == '\r';
    }
    // A chunk holds no CR, and at most line_chars - 1 bytes after its star:
    // such texts never occur there.
    if (cr || size >= line_chars) continue;
    const char upper = ascii_upper(text[seldomest]);
    want(upper);
    want(lower_case(upper));
    if (kept == room) {
      unkept_from_ = std::min(unkept_from_, i);
      continue;
    }
    if (size == 1) {
      single_[static_cast<unsigned char>(upper)] = true;
      single_[static_cast<unsigned char>(lower_case(upper))] = true;
      any_single_ = true;
      continue;
    }
    const std::size_t anchor = seldomest + 1 < size ? seldomest : seldomest - 1;
    const auto first = static_cast<unsigned char>(ascii_upper(text[anchor]));
    pair_rows_[six_of(first)] |= std::uint64_t{1}
                                 << six_of(static_cast<unsigned char>(text[anchor + 1]));
    const std::size_t head =
        heads_by_pair_
            ? std::size_t{six_of(first)} << 6 | six_of(static_cast<unsigned char>(text[anchor + 1]))
            : first;
    new (&kept_[kept]) kept_text{text, static_cast<unsigned char>(size),
                                 static_cast<unsigned char>(anchor), heads_[head]};
    ++kept;
    heads_[head] = static_cast<std::uint16_t>(kept);
    if (!heads_by_pair_) {
      heads_[static_cast<unsigned char>(lower_case(static_cast<char>(first)))] =
          static_cast<std::uint16_t>(kept);
    }
  }
  std::copy_n(alone, alone_count, alone_);
  alone_count_ = alone_count;
  sought_alone_ = !many;
  texts_ = texts;
  text_count_ = count;
  only_wanted_ = true;
  forget_wanted();
}

namespace {

// Whether `text` (`size` bytes) stands at `at`, ASCII letter case aside.
bool text_at(const char* at, const char* text, std::size_t size) {
  std::size_t n = 0;
  while (n != size && ascii_upper(at[n]) == ascii_upper(text[n]))
    ++n;
  return n == size;
}

}  // namespace

bool manual_reader::kept_text_from(const char* bytes, std::size_t size, std::size_t at) const {
  const auto* const b = reinterpret_cast<const unsigned char*>(bytes);
  const std::size_t head =
      heads_by_pair_ ? std::size_t{six_of(b[at])} << 6 | six_of(b[at + 1]) : b[at];
  for (unsigned k = heads_[head]; k != 0;) {
    const kept_text& kept = kept_[k - 1];
    k = kept.next;
    if (at < kept.anchor || size - (at - kept.anchor) < kept.size) continue;
    if (text_at(bytes + (at - kept.anchor), kept.text, kept.size)) return true;
  }
  return false;
}

bool manual_reader::holds_text(const char* bytes, std::size_t size, std::size_t from) const {
  const auto* const b = reinterpret_cast<const unsigned char*>(bytes);
  const auto marked = [&](std::size_t at) {
    return (pair_rows_[six_of(b[at])] >> six_of(b[at + 1]) & 1U) != 0;
  };
  if (sought_alone_) {
    // Few bytes looked for: memchr finds each place of each, and the two
    // pairs around it are tried.
    for (std::size_t n = 0; n != alone_count_; ++n) {
      for (const char* p = bytes + from;
           (p = find_byte(p, alone_[n], static_cast<std::size_t>(bytes + size - p))) != nullptr;
           ++p) {
        const auto i = static_cast<std::size_t>(p - bytes);
        if (single_[b[i]]) return true;
        if (i != 0 && marked(i - 1) && kept_text_from(bytes, size, i - 1)) return true;
        if (i + 1 < size && marked(i) && kept_text_from(bytes, size, i)) return true;
      }
    }
    return unkept_in(bytes, size);
  }
  if (any_single_) {
    for (std::size_t i = from; i < size; ++i) {
      if (single_[b[i]]) return true;
    }
  }
  // Many bytes looked for: every pair from the first of them on is tried, the
  // row of each byte carried to the next. A kept text's pair holds its byte
  // looked for, so it begins at most one byte before the first of them.
  std::size_t i = from != 0 ? from - 1 : 0;
  if (i + 1 >= size) return unkept_in(bytes, size);
  std::uint64_t row = pair_rows_[six_of(b[i])];
  for (; i + 1 < size; ++i) {
    const unsigned second = six_of(b[i + 1]);
    if ((row >> second & 1U) != 0 && kept_text_from(bytes, size, i)) return true;
    row = pair_rows_[second];
  }
  return unkept_in(bytes, size);
}

bool manual_reader::unkept_in(const char* bytes, std::size_t size) const {
  // The texts not kept, each sought plainly.
  for (int t = unkept_from_; t < text_count_; ++t) {
    const char* const text = texts_[t];
    const std::size_t text_size = std::strlen(text);
    for (std::size_t at = 0; text_size <= size && at <= size - text_size; ++at) {
      if (text_at(bytes + at, text, text_size)) return true;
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

std::size_t make_keyword_text(line_buffer& line, line_buffer& keywords) {
  // A lone "*" at the very end of the manual has no second character to
  // replace; writing past its terminator would show stale bytes.
  if (line[1] == '\0') {
    std::memcpy(keywords, line, 2);
    return 1;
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
  return size;
}
