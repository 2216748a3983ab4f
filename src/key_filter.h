// The key filter: whether a star line may hold one of a lookup's keys.
#ifndef ZELMAN_KEY_FILTER_H_
#define ZELMAN_KEY_FILTER_H_

#include <cstddef>
#include <cstdint>

#include "byte_lanes.h"

// Built once from the texts a lookup seeks, it tells of a chunk's bytes
// after its star whether one of them occurs there, ASCII letter case aside.
// Each text is looked for by its byte seldomest in English (in either
// letter case), and tried only where the pair of bytes that holds that byte
// stands: the pairs of all the texts are marked in one table of bits, and
// lead to the texts that begin with them, so that what a line costs grows
// only with the texts whose pairs it holds, however many are given.
class key_filter {
 public:
  // Seeks the `count` texts, which must stay as they are while the filter
  // is used; any number of them may be given.
  key_filter(const char* const* texts, int count);
  ~key_filter();
  key_filter(const key_filter&) = delete;
  key_filter& operator=(const key_filter&) = delete;

  // False when every line may hold a text: one of them is empty, or there
  // was no memory for them all.
  bool sifts() const { return sifts_; }

  // Whether one of the texts occurs in the `size` bytes at `bytes`, where
  // no byte looked for stands before bytes[from], or no pair of a text (as
  // next_pair finds them) begins before it.
  bool holds_text(const char* bytes, std::size_t size, std::size_t from = 0) const;

  // Whether `c` is a byte looked for.
  bool wanted(char c) const { return wanted_[static_cast<unsigned char>(c)]; }
  // Up to this many different bytes looked for are each sought alone, with
  // memchr; more are sought together through wanted, in one pass.
  static constexpr std::size_t bytes_sought_alone = 8;
  // The bytes looked for, when few enough to seek each alone; none
  // otherwise.
  const char* alone() const { return alone_; }
  std::size_t alone_count() const { return alone_count_; }
  // Whether the places where a text may stand are sought by its pair rather
  // than by its byte: when the pairs begin with few different bytes, and no
  // text holds a line feed.
  bool seeks_pairs() const { return pair_firsts_ != 0; }
  // With seeks_pairs, the first place at or after `from` among the `size`
  // bytes at `bytes` where the pair of some text may begin (a text of one
  // byte is a pair with any second byte), or a CR that ends no line stands,
  // which CRs dropped may put between a pair's bytes; `size` for none.
  // Every byte is looked at once, many at a time.
  std::size_t next_pair(const char* bytes, std::size_t size, std::size_t from) const;

  // Whether a text holds a line feed, which a chunk holds only at its end.
  bool holds_line_feed() const { return holds_line_feed_; }

  // The texts the filter holds itself: as many as the command line of DOS
  // can give (one-byte keys, each with its space, in 127 bytes). More take
  // memory of their own.
  static constexpr std::size_t texts_held = 64;

 private:
  // A text of two bytes or more, tried where the two bytes from its
  // `anchor` on stand, its byte looked for among them.
  struct kept_text {
    const char* text;
    unsigned char size;    // at most line_chars - 1, as a text in a chunk after its star
    unsigned char anchor;  // the place in it of its pair of bytes
    std::uint32_t next;    // 1 + the place of the next text of the same head, 0 for none
  };
  // The head of a pair, from the six bits of each of its bytes.
  std::size_t head_of(unsigned first, unsigned second) const;
  // Whether a kept text whose pair begins at bytes[at] stands there.
  bool kept_text_from(const char* bytes, std::size_t size, std::size_t at) const;
  // Where the kept texts and their heads are, for `count` texts.
  bool make_room(std::size_t count);
  // Looks for `c` in either letter case.
  void want(char c);
  // Keeps `text`, whose byte looked for is text[seldomest].
  void keep(const char* text, std::size_t size, std::size_t seldomest);

  // Works out what seeks_pairs and next_pair need, once every text is kept.
  void choose_pair_search();

  bool sifts_ = true;
  bool holds_line_feed_ = false;
  bool wanted_[256] = {};
  char alone_[bytes_sought_alone] = {};
  std::size_t alone_count_ = 0;  // while building, every byte looked for
  // The texts of one byte, which occur wherever their byte does.
  bool single_[256] = {};
  bool any_single_ = false;
  // The pairs that begin some kept text: bit six_of(second) of
  // pair_rows_[six_of(first)].
  std::uint64_t pair_rows_[64] = {};
  // For each head, 1 + the place in kept_ of the last kept text whose pair
  // has it, 0 for none; each leads on to the one before through its next.
  static constexpr unsigned held_head_bits = 7;
  static constexpr unsigned own_head_bits = 12;
  unsigned head_bits_ = held_head_bits;
  // The pairs as next_pair seeks them: for each of pair_firsts_ different
  // first bytes (six bits, as pair_rows_ has them), the span of the second
  // bytes of its pairs, low_ to low_ + span_; each in every lane of a
  // vector of 16. None where vectors would not pay, as on DOS, whose stack
  // holds the filter.
  static constexpr std::size_t most_pair_firsts = whole_lanes ? 16 : 1;
  using lanes = byte_lanes;
  std::size_t pair_firsts_ = 0;
  lanes first_[most_pair_firsts] = {};
  lanes low_[most_pair_firsts] = {};
  lanes span_[most_pair_firsts] = {};
  kept_text held_[texts_held] = {};
  std::uint32_t held_heads_[std::size_t{1} << held_head_bits] = {};
  kept_text* kept_ = held_;
  std::uint32_t* heads_ = held_heads_;
  std::size_t kept_count_ = 0;
  void* own_memory_ = nullptr;  // kept_ and heads_ when more than texts_held
};

#endif  // ZELMAN_KEY_FILTER_H_
