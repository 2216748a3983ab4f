// Reading the manual's text format: DOS text chunks, frame lines, keywords.
#include "manual.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "byte_lanes.h"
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
  return limit - star > 2 && star[0] == '*' && star[2] == '*' && star[1] != '\n' &&
         star[1] != '\r' && star[1] != '\0';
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

// Walks the chunks of the block's bytes [at, stop), which hold no line
// feed, to the first that begins with a star (and, with `frames`, has not
// certainly a frame's keyword text), where `need` characters (CRs not
// counted) come before the next chunk's first. Ninety-six bytes a step,
// fewer than a chunk's characters, so that a step holds at most one chunk's
// first character: `need` bytes on, and a byte further for each CR before
// it. The step's CRs are counted, and the bytes where that character may
// stand are looked at for a star; only then is its place worked out.
// Returns the star (need is 0 then), or where the steps stop, before the
// last bytes of the stretch.
std::size_t walk_to_star_chunk(const char* block, std::size_t at, std::size_t stop,
                               std::size_t& need, bool frames) {
  constexpr std::size_t lanes_a_step = 6;
  constexpr std::size_t step = lanes_a_step * 16;
  // The sixteen bytes from `need` on lie in the block.
  for (; stop - at >= line_chars + 16; at += step) {
    const char* const p = block + at;
    byte_lanes crs{};  // a count in each lane
    for (std::size_t i = 0; i != lanes_a_step; ++i) {
      byte_lanes lanes;
      load_lanes(p + 16 * i, lanes);
      crs -= reinterpret_cast<byte_lanes>(lanes == '\r');
    }
    lane_sums sums{};
    add_lane_sum(crs, sums);
    const std::size_t crs_here = total(sums);
    const std::size_t characters = step - crs_here;
    const bool starts = need < characters;
    byte_lanes near;
    load_lanes(p + need, near);
    // Stars where the chunk's first character may stand; more CRs than the
    // lanes hold leave it to be worked out.
    const auto wide = static_cast<unsigned>(std::min<std::size_t>(crs_here, 16));
    const unsigned stars =
        (lane_bits(reinterpret_cast<byte_lanes>(near == '*')) | (wide >> 4)) & ((2U << wide) - 1);
    if ((stars & (0U - static_cast<unsigned>(starts))) != 0) {
      std::size_t first = need;
      for (std::size_t i = 0; i != lanes_a_step && 16 * i <= first; ++i) {
        byte_lanes lanes;
        load_lanes(p + 16 * i, lanes);
        for (unsigned bits = lane_bits(reinterpret_cast<byte_lanes>(lanes == '\r'));
             bits != 0 && 16 * i + static_cast<unsigned>(__builtin_ctz(bits)) <= first;
             bits &= bits - 1)
          ++first;
      }
      const char* const star = p + first;
      if (*star == '*' && !(frames && frame_keywords_at(star, block + stop))) {
        need = 0;
        return at + first;
      }
    }
    need = starts ? need + line_chars - characters : need - characters;
  }
  return at;
}

// The lowest and the highest bit set of `bits`, which is not 0: by halves,
// as a target of 32 bits counts them.
unsigned lowest_bit(std::uint64_t bits) {
  const auto low = static_cast<std::uint32_t>(bits);
  return low != 0
             ? static_cast<unsigned>(__builtin_ctz(low))
             : 32 + static_cast<unsigned>(__builtin_ctz(static_cast<std::uint32_t>(bits >> 32)));
}
unsigned highest_bit(std::uint64_t bits) {
  const auto high = static_cast<std::uint32_t>(bits >> 32);
  return high != 0 ? 63 - static_cast<unsigned>(__builtin_clz(high))
                   : 31 - static_cast<unsigned>(__builtin_clz(static_cast<std::uint32_t>(bits)));
}

}  // namespace

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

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

const char* manual_reader::take_plain_run(std::size_t& size, std::size_t& lines, std::size_t most,
                                          std::size_t longest) {
  if (pos_ == end_ && !refill()) return nullptr;
  const auto* const start = reinterpret_cast<const unsigned char*>(block_ + pos_);
  const unsigned char* const end = reinterpret_cast<const unsigned char*>(block_ + end_);
  const unsigned char* p = start;
  std::size_t taken = 0;
  while (taken != most && p != end && *p != '*') {
    const unsigned char* const limit =
        end - p > static_cast<std::ptrdiff_t>(longest + 2) ? p + longest + 2 : end;
    const unsigned char* const below = first_below_space(p, limit);
    if (static_cast<std::size_t>(below - p) > longest || end - below < 2 || below[0] != '\r' ||
        below[1] != '\n') {
      break;
    }
    p = below + 2;
    ++taken;
  }
  if (taken == 0) return nullptr;
  size = static_cast<std::size_t>(p - start);
  lines = taken;
  pos_ += size;
  return reinterpret_cast<const char*>(start);
}

std::size_t manual_reader::read_line_in_place(const char** text) {
  // Such a line is a chunk when its bytes and line feed are line_chars at
  // most, a CR before the line feed not counted. Its first CR or line feed
  // is sought sixteen bytes a step where the target can, lines being short,
  // the block's bytes after the chunk looked at too.
  const char* const p = block_ + pos_;
  const std::size_t left = end_ - pos_;
  const std::size_t room = std::min(left, line_chars + 1);
  std::size_t at = 0;
  unsigned lane = 16;
  while (whole_lanes && lane == 16 && at < room && left - at >= 16) {
    byte_lanes lanes;
    load_lanes(p + at, lanes);
    lane = first_lane(reinterpret_cast<byte_lanes>((lanes == '\n') | (lanes == '\r')));
    at += lane;
  }
  while (lane == 16 && at < room && p[at] != '\n' && p[at] != '\r')
    ++at;
  at = std::min(at, room);
  const std::size_t lf = at < room && p[at] == '\r' ? at + 1 : at;
  if (lf >= room || p[lf] != '\n' || at >= line_chars) return 0;
  *text = p;
  pos_ += lf + 1;
  return at + 1;
}

const char* manual_reader::pass_over_text_stretch(const char* p, std::size_t longest,
                                                  std::size_t* lines) const {
  // Sixty-four bytes a step, each byte judged beside the byte after it (a
  // second load one byte on), so that two masks tell the step: every byte
  // that is not printable must be a line end (a line feed, or a CR before
  // one), no line may begin with a star, a blank or a byte that is not
  // printable, and none be longer than `longest`. At the first step that
  // breaks the rule, or one whose line end lies beyond it, the line it
  // stands in is left to be read a line at a time.
  if (!whole_lanes) return p;
  const char* const end = block_ + end_;
  // Printable ASCII is what one more than the byte takes above 20h as a
  // signed byte: a compare that the target has.
  using signed_lanes = signed char __attribute__((vector_size(16)));
  // Into `out`, as a target without vector registers returns no vector.
  const auto unprintable = [](const byte_lanes& lanes, byte_lanes& out) {
    out = reinterpret_cast<byte_lanes>(reinterpret_cast<signed_lanes>(lanes + 1) <=
                                       static_cast<signed char>(' '));
  };
  // The first line's first byte has no line feed before it in the step.
  if (end - p < 65 || *p == '*' || *p == ' ' ||
      static_cast<signed char>(static_cast<unsigned char>(*p) + 1) <= ' ')
    return p;
  const char* line = p;   // where the line that the step goes on with began
  std::size_t since = 0;  // its bytes before the step
  for (const char* w = p; end - w >= 65; w += 64) {
    std::uint64_t broken = 0;
    std::uint64_t lf = 0;
    for (unsigned k = 0; k != 4; ++k) {
      byte_lanes lanes;
      byte_lanes next;
      load_lanes(w + std::size_t{16} * k, lanes);
      load_lanes(w + std::size_t{16} * k + 1, next);
      const byte_lanes is_lf = reinterpret_cast<byte_lanes>(lanes == '\n');
      const byte_lanes is_cr = reinterpret_cast<byte_lanes>(lanes == '\r');
      byte_lanes next_unprintable;
      byte_lanes here_unprintable;
      unprintable(next, next_unprintable);
      unprintable(lanes, here_unprintable);
      const byte_lanes bad_start =
          reinterpret_cast<byte_lanes>((next == '*') | (next == ' ')) | next_unprintable;
      const byte_lanes bad = (here_unprintable & ~(is_lf | is_cr)) |
                             (is_cr & ~reinterpret_cast<byte_lanes>(next == '\n')) |
                             (is_lf & bad_start);
      broken |= std::uint64_t{lane_bits(bad)} << (16 * k);
      lf |= std::uint64_t{lane_bits(is_lf)} << (16 * k);
    }
    if (broken != 0) break;
    if (lf == 0) {
      since += 64;
      if (since > longest) break;
      continue;
    }
    if (since + lowest_bit(lf) > longest) break;
    const unsigned last = highest_bit(lf);
    // The line feeds counted by halves, as lane_count does.
    std::uint64_t count = lf - (lf >> 1 & 0x5555555555555555ULL);
    count = (count & 0x3333333333333333ULL) + (count >> 2 & 0x3333333333333333ULL);
    count = (count + (count >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    *lines += static_cast<std::size_t>((count * 0x0101010101010101ULL) >> 56);
    line = w + last + 1;
    since = 63 - last;
  }
  return line;
}

std::size_t manual_reader::pass_over_text_lines(std::size_t longest) {
  const char* p = block_ + pos_;
  const char* const end = block_ + end_;
  std::size_t lines = 0;
  while (p != end && *p != '*' && *p != ' ') {
    p = pass_over_text_stretch(p, longest, &lines);
    if (p == end || *p == '*' || *p == ' ') break;
    // The line's first byte that is not printable, sixteen bytes a step
    // where the target can: its line end, or the line is none of these.
    const char* q = p;
    unsigned lane = 16;
    while (whole_lanes && lane == 16 && end - q >= 16 &&
           static_cast<std::size_t>(q - p) <= longest) {
      byte_lanes lanes;
      load_lanes(q, lanes);
      lane = first_lane(reinterpret_cast<byte_lanes>((lanes < ' ') | (lanes >= 0x7F)));
      q += lane;
    }
    while (lane == 16 && q != end && *q >= ' ' && *q < 0x7F)
      ++q;
    const auto body = static_cast<std::size_t>(q - p);
    if (q != end && *q == '\r') ++q;
    if (q == end || *q != '\n' || body == 0 || body > longest) break;
    p = q + 1;
    ++lines;
  }
  pos_ = static_cast<std::size_t>(p - block_);
  return lines;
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
    if (pass_over_frames_ && column_ == 0) pos_ = frame_lines_end(pos_);
    if (pos_ == end_) continue;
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
    if (filter_ == nullptr) return true;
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

std::size_t manual_reader::frame_lines_end(std::size_t pos) const {
  // Frame lines often follow one another, each of them shorter than a
  // chunk: its line feed, found within line_chars bytes, ends it whatever
  // CRs stand before. The line feeds are found sixteen bytes a step, apart
  // from the lines they end, so that one step need not wait for the last.
  const char* const block = block_;
  const char* const limit = block_ + end_;
  if (!frame_keywords_at(block + pos, limit)) return pos;
  for (std::size_t at = pos; whole_lanes && end_ - at >= 16; at += 16) {
    byte_lanes lanes;
    load_lanes(block + at, lanes);
    for (unsigned bits = lane_bits(reinterpret_cast<byte_lanes>(lanes == '\n')); bits != 0;
         bits &= bits - 1) {
      const std::size_t lf = at + static_cast<unsigned>(__builtin_ctz(bits));
      if (lf - pos >= line_chars) return pos;
      pos = lf + 1;
      if (!frame_keywords_at(block + pos, limit)) return pos;
    }
    if (at + 16 - pos >= line_chars) return pos;  // a long line: its chunks are counted
  }
  // The block's last bytes, or every line where vectors would not pay.
  do {
    const char* const lf =
        find_near(block + pos, '\n', std::min(end_ - pos, std::size_t{line_chars}));
    if (lf == nullptr) return pos;
    pos = static_cast<std::size_t>(lf - block) + 1;
  } while (frame_keywords_at(block + pos, limit));
  return pos;
}

void manual_reader::move_to_chunk_with_star() {
  // In a long stretch without line feeds, a line's or a file's that has
  // none, chunks begin every line_chars characters. Without CRs the first
  // byte of each is looked at instead of every star; CRs, which take no
  // room, are counted in the same pass that looks for stars, where the
  // target has the lanes for it. Only far line feeds are checked for CRs,
  // so that ordinary lines cost nothing more.
  constexpr std::size_t long_stretch = 2 * line_chars;
  const std::size_t lf = next_place('\n', pos_, line_feed_);
  if (lf - pos_ <= long_stretch) return;
  const std::size_t plain = std::min(lf, next_place('\r', pos_, cr_));
  if (plain - pos_ <= long_stretch) {
    if (!whole_lanes) return;
    std::size_t need = (line_chars - column_) % line_chars;
    pos_ = walk_to_star_chunk(block_, pos_, lf, need, pass_over_frames_);
    column_ = (line_chars - need) % line_chars;
    return;
  }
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
  if (filter_->holds_line_feed() || find_byte(star + 1, '\r', size) != nullptr) {
    return answer::unsure;
  }
  // The pair found may begin at the line end, after the bytes.
  const auto from = std::min(size, static_cast<std::size_t>(wanted - star - 1));
  return filter_->holds_text(star + 1, size, from) ? answer::yes : answer::no;
}

std::size_t manual_reader::next_wanted(std::size_t from) {
  bool searched = false;
  if (seek_pairs_) {
    if (sought_from_[0] > from || from > found_at_[0]) {
      sought_from_[0] = from;
      found_at_[0] = filter_->next_pair(block_, end_, from);
      searched = true;
    }
    if (!searched || !stops_often(from)) return found_at_[0];
    // Pairs on most lines too (CRs that end no line, say): the bytes
    // again, from here on.
    seek_pairs_ = false;
    std::fill(std::begin(sought_from_), std::end(sought_from_), static_cast<std::size_t>(-1));
  }
  std::size_t nearest = end_;
  const std::size_t alone_count = filter_->alone_count();
  if (alone_count == 0) {
    // Many bytes: one pass through the table, four bytes a step.
    if (sought_from_[0] > from || from > found_at_[0]) {
      const char* p = block_ + from;
      const char* const end = block_ + end_;
      const key_filter& f = *filter_;
      while (end - p >= 4 &&
             !(f.wanted(p[0]) || f.wanted(p[1]) || f.wanted(p[2]) || f.wanted(p[3])))
        p += 4;
      while (p != end && !f.wanted(*p))
        ++p;
      sought_from_[0] = from;
      found_at_[0] = static_cast<std::size_t>(p - block_);
      searched = true;
    }
    nearest = found_at_[0];
  }
  for (std::size_t i = 0; i != alone_count; ++i) {
    if (sought_from_[i] > from || from > found_at_[i]) {
      const char* const p = find_byte(block_ + from, filter_->alone()[i], end_ - from);
      sought_from_[i] = from;
      found_at_[i] = p != nullptr ? static_cast<std::size_t>(p - block_) : end_;
      searched = true;
    }
    nearest = std::min(nearest, found_at_[i]);
  }
  // Bytes that stand on most lines stop the search too often: from then on
  // the places where a pair of a text may begin are sought instead, each
  // byte looked at once, as fast whether the bytes are common or not, but
  // slower than memchr finding a seldom one. Manuals are alike from one
  // block to the next, so the choice holds on into the next blocks.
  if (searched && filter_->seeks_pairs() && stops_often(from)) {
    seek_pairs_ = true;
    std::fill(std::begin(sought_from_), std::end(sought_from_), static_cast<std::size_t>(-1));
    return next_wanted(from);
  }
  return nearest;
}

bool manual_reader::stops_often(std::size_t from) {
  // Counted from the block's start, or from the last change of search.
  constexpr std::size_t stops_first = 16;
  constexpr std::size_t bytes_per_stop = 256;
  if (from < stops_from_) stops_from_ = from;
  if (++stops_ < stops_first || from - stops_from_ >= stops_ * bytes_per_stop) return false;
  stops_ = 0;
  stops_from_ = from;
  return true;
}

void manual_reader::forget_wanted() {
  std::fill(std::begin(sought_from_), std::end(sought_from_), static_cast<std::size_t>(-1));
  stops_ = 0;
  stops_from_ = 0;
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
  // Sixteen bytes a step where the target can, CRs and line feeds found
  // together; one memchr a CR otherwise, and at the block's end.
  std::size_t at = pos_;
  for (; whole_lanes && end_ - at >= 16; at += 16) {
    byte_lanes lanes;
    load_lanes(block_ + at, lanes);
    const unsigned lfs = lane_bits(reinterpret_cast<byte_lanes>(lanes == '\n'));
    unsigned taken = ~lane_bits(reinterpret_cast<byte_lanes>(lanes == '\r')) & 0xFFFFU;
    if (lfs != 0) {
      const unsigned lf = static_cast<unsigned>(__builtin_ctz(lfs));
      taken &= (1U << lf) - 1;
      if (lane_count(taken) < room) {
        pos_ = at + lf + 1;
        column_ = 0;
        return true;
      }
    }
    const std::size_t count = lane_count(taken);
    if (count >= room) {
      // The chunk ends after the room-th character here.
      for (std::size_t n = 1; n != room; ++n)
        taken &= taken - 1;
      pos_ = at + static_cast<unsigned>(__builtin_ctz(taken)) + 1;
      column_ = 0;
      return true;
    }
    room -= count;
  }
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
    if (filter_ != nullptr && !known && !filter_->holds_text(line + 1, size - 1)) continue;
    return true;
  }
  return false;
}

void manual_reader::pass_over_star_lines_without(const key_filter& filter) {
  if (!filter.sifts()) return;
  filter_ = &filter;
  forget_wanted();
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
