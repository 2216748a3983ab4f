// The key filter: each text's byte looked for, its pair, and the search.
#include "key_filter.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "byte_lanes.h"
#include "manual.h"

namespace {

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
  static const char letters[] = "ZQXJKVBPYGFWMUCLDRHSNIOATE";
  c = ascii_upper(c);
  for (int i = 0; letters[i] != '\0'; ++i) {
    if (letters[i] == c) return i + 1;
  }
  if (c == ' ' || c == '\n' || c == '*') return 100;
  if (c >= '0' && c <= '9') return 13;  // as often as 'm'
  return 4;                             // other marks and bytes above 7Fh: as seldom as 'k'
}

// The place in `text` of its byte seldomest in English, the first of them;
// `*size` is set to the text's size.
std::size_t seldomest_byte(const char* text, std::size_t* size) {
  std::size_t seldomest = 0;
  std::size_t n = 0;
  for (; text[n] != '\0'; ++n) {
    if (commonness(text[n]) < commonness(text[seldomest])) seldomest = n;
  }
  *size = n;
  return seldomest;
}

// Whether `text` (`size` bytes) stands at `at`, ASCII letter case aside.
bool text_at(const char* at, const char* text, std::size_t size) {
  std::size_t n = 0;
  while (n != size && ascii_upper(at[n]) == ascii_upper(text[n]))
    ++n;
  return n == size;
}

}  // namespace

key_filter::key_filter(const char* const* texts, int count) {
  for (int i = 0; i < count; ++i) {
    if (*texts[i] == '\0') {  // it occurs everywhere: nothing is passed over
      sifts_ = false;
      return;
    }
  }
  if (!make_room(static_cast<std::size_t>(count))) {
    sifts_ = false;
    return;
  }
  for (int i = 0; i < count; ++i) {
    const char* const text = texts[i];
    std::size_t size = 0;
    const std::size_t seldomest = seldomest_byte(text, &size);
    holds_line_feed_ = holds_line_feed_ || std::memchr(text, '\n', size) != nullptr;
    // A chunk holds no CR, and at most line_chars - 1 bytes after its star:
    // such texts never occur there.
    if (std::memchr(text, '\r', size) != nullptr || size >= line_chars) continue;
    want(text[seldomest]);
    keep(text, size, seldomest);
  }
  if (alone_count_ > bytes_sought_alone) alone_count_ = 0;
  choose_pair_search();
}

void key_filter::choose_pair_search() {
  // A text's line feed may stand after a CR, apart from the byte before it.
  if (!whole_lanes || holds_line_feed_) return;
  // A text of one byte is a pair whose second byte may be any.
  std::uint64_t rows[64];
  std::copy(std::begin(pair_rows_), std::end(pair_rows_), std::begin(rows));
  for (unsigned c = 0; c != 256; ++c) {
    if (single_[c]) rows[six_of(static_cast<unsigned char>(c))] = ~std::uint64_t{0};
  }
  std::size_t firsts = 0;
  for (unsigned first = 0; first != 64; ++first) {
    const std::uint64_t row = rows[first];
    if (row == 0) continue;
    if (firsts == most_pair_firsts) return;  // too many: the bytes are sought instead
    unsigned low = 0;
    while ((row >> low & 1U) == 0)
      ++low;
    unsigned high = 63;
    while ((row >> high & 1U) == 0)
      --high;
    std::memset(&first_[firsts], static_cast<int>(first), sizeof(lanes));
    std::memset(&low_[firsts], static_cast<int>(low), sizeof(lanes));
    std::memset(&span_[firsts], static_cast<int>(high - low), sizeof(lanes));
    ++firsts;
  }
  pair_firsts_ = firsts;
}

std::size_t key_filter::next_pair(const char* bytes, std::size_t size, std::size_t from) const {
  // Sixteen places at a time: the six bits of each byte and of the one
  // after it, held against each first byte and its span of second bytes.
  // Any place found is looked for again one by one.
  // Vectors by reference: a target without them passes them otherwise.
  const auto six_lanes = [](lanes& v) { v = (v & 0x1F) | (v >> 1 & 0x20); };
  const auto any = [](const lanes& v) { return first_lane(v) != 16; };
  std::size_t at = from;
  for (; whole_lanes && size > 16 && at < size - 16; at += 16) {
    lanes here;
    std::memcpy(&here, bytes + at, sizeof here);
    // A CR that ends no line may stand between a pair's two bytes.
    lanes hit = reinterpret_cast<lanes>(here == '\r');
    lanes six = here;
    six_lanes(six);
    lanes firsts = {};
    for (std::size_t n = 0; n != pair_firsts_; ++n)
      firsts |= reinterpret_cast<lanes>(six == first_[n]);
    firsts |= hit;
    if (!any(firsts)) continue;  // most often
    lanes next;
    std::memcpy(&next, bytes + at + 1, sizeof next);
    hit &= reinterpret_cast<lanes>(next != '\n');
    six_lanes(next);
    for (std::size_t n = 0; n != pair_firsts_; ++n)
      hit |= reinterpret_cast<lanes>((six == first_[n]) & (next - low_[n] <= span_[n]));
    if (any(hit)) break;
  }
  // One by one from there; the last byte's pair is taken to begin wherever
  // its first byte may, the second unseen.
  const auto* const b = reinterpret_cast<const unsigned char*>(bytes);
  for (; at < size; ++at) {
    if (b[at] == '\r' && (at + 1 == size || b[at + 1] != '\n')) return at;
    const unsigned here = six_of(b[at]);
    const unsigned next = at + 1 < size ? six_of(b[at + 1]) : 0;
    for (std::size_t n = 0; n != pair_firsts_; ++n) {
      if (here == first_[n][0] &&
          (at + 1 == size || static_cast<unsigned>(next - low_[n][0]) <= span_[n][0])) {
        return at;
      }
    }
  }
  return size;
}

key_filter::~key_filter() {
  ::operator delete(own_memory_);
}

bool key_filter::make_room(std::size_t count) {
  if (count <= texts_held) return true;
  // The kept texts, and a head for every pair there is.
  head_bits_ = own_head_bits;
  const std::size_t heads = std::size_t{1} << own_head_bits;
  own_memory_ =
      ::operator new (count * sizeof(kept_text) + heads * sizeof(std::uint32_t), std::nothrow_t{});
  if (own_memory_ == nullptr) return false;
  kept_ = static_cast<kept_text*>(own_memory_);
  heads_ = new (kept_ + count) std::uint32_t[heads]();
  return true;
}

void key_filter::want(char c) {
  // Both letter cases; once more bytes are looked for than are sought
  // alone, they are sought through the table alone.
  for (const char form : {ascii_upper(c), lower_case(ascii_upper(c))}) {
    bool& mark = wanted_[static_cast<unsigned char>(form)];
    if (mark) continue;
    mark = true;
    if (alone_count_ < bytes_sought_alone) alone_[alone_count_] = form;
    ++alone_count_;
  }
}

std::size_t key_filter::head_of(unsigned first, unsigned second) const {
  // Twelve bits for the pair, as many heads as there are pairs when the
  // filter has its own memory; fewer, mixed, when it holds the texts itself.
  const std::uint32_t pair = first << 6 | second;
  return (pair * 0x9E3779B1U) >> (32 - head_bits_);
}

void key_filter::keep(const char* text, std::size_t size, std::size_t seldomest) {
  const char c = text[seldomest];
  if (size == 1) {
    single_[static_cast<unsigned char>(ascii_upper(c))] = true;
    single_[static_cast<unsigned char>(lower_case(ascii_upper(c)))] = true;
    any_single_ = true;
    return;
  }
  // The pair begins at the byte looked for, or ends there when that is the
  // text's last.
  const std::size_t anchor = seldomest + 1 < size ? seldomest : seldomest - 1;
  const unsigned first = six_of(static_cast<unsigned char>(text[anchor]));
  const unsigned second = six_of(static_cast<unsigned char>(text[anchor + 1]));
  pair_rows_[first] |= std::uint64_t{1} << second;
  std::uint32_t& head = heads_[head_of(first, second)];
  new (&kept_[kept_count_])
      kept_text{text, static_cast<unsigned char>(size), static_cast<unsigned char>(anchor), head};
  head = static_cast<std::uint32_t>(++kept_count_);
}

bool key_filter::kept_text_from(const char* bytes, std::size_t size, std::size_t at) const {
  const auto* const b = reinterpret_cast<const unsigned char*>(bytes);
  for (std::uint32_t k = heads_[head_of(six_of(b[at]), six_of(b[at + 1]))]; k != 0;) {
    const kept_text& kept = kept_[k - 1];
    k = kept.next;
    if (at < kept.anchor || size - (at - kept.anchor) < kept.size) continue;
    if (text_at(bytes + (at - kept.anchor), kept.text, kept.size)) return true;
  }
  return false;
}

bool key_filter::holds_text(const char* bytes, std::size_t size, std::size_t from) const {
  if (!sifts_) return true;
  const auto* const b = reinterpret_cast<const unsigned char*>(bytes);
  const auto marked = [&](std::size_t at) {
    return (pair_rows_[six_of(b[at])] >> six_of(b[at + 1]) & 1U) != 0;
  };
  if (alone_count_ != 0) {
    // Few bytes looked for: memchr finds each place of each, and the two
    // pairs around it are tried.
    for (std::size_t n = 0; n != alone_count_; ++n) {
      for (const char* p = bytes + from;
           (p = static_cast<const char*>(
                std::memchr(p, alone_[n], static_cast<std::size_t>(bytes + size - p)))) != nullptr;
           ++p) {
        const auto i = static_cast<std::size_t>(p - bytes);
        if (single_[b[i]]) return true;
        if (i != 0 && marked(i - 1) && kept_text_from(bytes, size, i - 1)) return true;
        if (i + 1 < size && marked(i) && kept_text_from(bytes, size, i)) return true;
      }
    }
    return false;
  }
  if (any_single_) {
    for (std::size_t i = from; i < size; ++i) {
      if (single_[b[i]]) return true;
    }
  }
  // Many bytes looked for: every pair from the first of them on is tried, the
  // row of each byte carried to the next. A text's pair holds its byte
  // looked for, so it begins at most one byte before the first of them.
  std::size_t i = from != 0 ? from - 1 : 0;
  if (i + 1 >= size) return false;
  std::uint64_t row = pair_rows_[six_of(b[i])];
  for (; i + 1 < size; ++i) {
    const unsigned second = six_of(b[i + 1]);
    if ((row >> second & 1U) != 0 && kept_text_from(bytes, size, i)) return true;
    row = pair_rows_[second];
  }
  return false;
}
