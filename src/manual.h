// The manual's text format: cutting it into lines and telling their kinds.
#ifndef ZELMAN_MANUAL_H_
#define ZELMAN_MANUAL_H_

#include <cstddef>
#include <cstdint>

#include "key_filter.h"

class manual_source;

// A line as the program handles it: at most line_chars characters and a
// terminating zero. A longer physical line arrives as several such chunks.
constexpr std::size_t line_size = 100;
constexpr std::size_t line_chars = line_size - 1;
using line_buffer = char[line_size];

// The byte that ends a DOS text file: nothing after it is read.
constexpr char ctrl_z = 0x1A;

// The number of stars that make a frame line.
constexpr std::size_t frame_stars = 40;
// The keyword text of a frame line, or of any star line whose third
// character is a star.
constexpr char frame_keyword_text[] = "* *";

// Storage the manual reader takes the manual in, a read at a time.
struct manual_block {
  char* bytes;
  std::size_t size;
};
// The block of a host with memory to spare: a manual goes in few reads, at
// memory speed.
constexpr std::size_t large_manual_block_size = std::size_t{256} * 1024;

// Reads the open manual as a DOS text file: every CR is dropped, the text
// ends at the first Ctrl-Z, and each read yields one chunk of at most
// line_chars characters that stops after the first line feed.
class manual_reader {
 public:
  // Reads `source` through `block`, which the reader uses alone while it
  // lives; any size from one byte up reads the same chunks. Its bytes need
  // no setting: only bytes read into it are used.
  manual_reader(manual_source& source, manual_block block)
      : source_(source), block_(block.bytes), block_size_(block.size) {}
  manual_reader(const manual_reader&) = delete;
  manual_reader& operator=(const manual_reader&) = delete;

  // Reads the next chunk into `line` and returns its size, the characters
  // before its terminator (a zero byte among them counted); 0 at the end of
  // the manual (a read error counts as the end).
  std::size_t read_line(line_buffer& line);
  // The next chunk where the block holds it as a whole line of bytes from
  // a space up (0x7F and above included), its line feed or CR LF after
  // them: sets `size` to those bytes, moves past the line end and returns
  // where they stand, no terminator after them. Null, not moving, for any
  // other chunk, which read_line then gives.
  const char* take_plain_line(std::size_t& size);
  // The plain lines from here, as take_plain_line takes them, that the block
  // holds one after the other, each ended in CR LF, at most `longest` bytes
  // before it and not beginning with '*': at most `most` of them. Sets
  // `size` to their bytes, line ends included, and `lines` to how many, and
  // returns where they stand; null, not moving, where there is no such line.
  const char* take_plain_run(std::size_t& size, std::size_t& lines, std::size_t most,
                             std::size_t longest);
  // Reads the next chunk where the block holds it, without copying it, when
  // it is a whole line there with no CR but one just before its line feed:
  // points `*text` at its bytes before that line end and returns its size as
  // read_line counts it, the line end one character. Returns 0, reading
  // nothing, for any other chunk, or where the block is used up: read_line
  // then reads it.
  std::size_t read_line_in_place(const char** text);
  // At a line's start, passes over the whole lines from here that the block
  // holds, each of printable ASCII alone and at most `longest` bytes before
  // its line end (a line feed, or a CR and a line feed), and none beginning
  // with '*' or a space, up to the first other line; returns how many.
  // `longest` is less than line_chars: each is one chunk.
  std::size_t pass_over_text_lines(std::size_t longest);
  // Reads on to the next chunk that begins with '*', passing over the
  // others without copying them; false at the end of the manual.
  bool read_star_line(line_buffer& line);

  // At a line's start, passes over the whole lines from here that hold no
  // '*', up to the line of the next star in the block (or the block's last
  // line end), without copying them; returns how many. None of the chunks
  // read_line would give of them begins with a star, nor holds one.
  std::size_t pass_over_lines_without_star();

  // From now on read_star_line also passes over the star lines whose keyword
  // text is frame_keyword_text (every frame line is one), for a lookup whose
  // keys cannot match that text. Most star lines are frame lines.
  void pass_over_frames() { pass_over_frames_ = true; }

  // From now on read_star_line also passes over the star lines in which
  // `filter` finds none of its texts after the star, the chunk's bytes after
  // a zero byte counted too: for a lookup whose keys can match a heading
  // only there. The filter must live while the reader is used. The reader
  // looks for the filter's bytes in the block, and judges a star line where
  // it stands whenever it can.
  void pass_over_star_lines_without(const key_filter& filter);

 private:
  // Takes the chunk that begins at the current position, copying it to
  // `line` and terminating it there unless `line` is null; returns its size.
  std::size_t take_chunk(char* line);
  bool refill();
  // Passes over the lines of pass_over_text_lines from `p`, a line's start,
  // where whole steps of the block's bytes show them; counts them in
  // `*lines` and returns where the rest begins.
  const char* pass_over_text_stretch(const char* p, std::size_t longest, std::size_t* lines) const;
  // Moves to the next chunk that begins with '*'; false at the end.
  bool skip_to_star_chunk();
  // Moves past the current chunk, of which at most `room` characters are
  // left, when the block holds its end; false, not moving, otherwise.
  bool skip_rest_of_chunk(std::size_t room);
  // The first byte of the block at or after `from` that is looked for, or
  // where the filter seeks pairs, that begins a pair it seeks; end_ if none.
  std::size_t next_wanted(std::size_t from);
  // Counts a search of next_wanted that began at `from`; true when such
  // searches have stopped more often than bytes looked for in most text.
  bool stops_often(std::size_t from);
  // Drops what is known of places in the block, for a new one.
  void forget_wanted();
  // Moves to the start of the line that holds the block's byte `at` (end_
  // for the block's last line), when a line feed stands between.
  void move_to_line_of(std::size_t at);
  // Where the frame lines from `pos`, a chunk's start, that the block holds
  // whole end.
  std::size_t frame_lines_end(std::size_t pos) const;
  // Moves over the chunks of a long stretch without line ends that do not
  // begin with a star.
  void move_to_chunk_with_star();
  // Where the chunk that begins with the star at `star` ends, when the
  // block shows it whole; null otherwise.
  const char* chunk_end_at(const char* star);
  // What is known of the next place of a byte in the block: its first
  // place at or after `from` is `at` (end_ for none); nothing is known
  // while `from` is beyond the block.
  struct known_place {
    std::size_t from = static_cast<std::size_t>(-1);
    std::size_t at = 0;
  };
  // The first place at or after `from` of `c` in the block (end_ for
  // none), sought on only past where it was found.
  std::size_t next_place(char c, std::size_t from, known_place& known);
  // The characters (CRs not counted) between the last line feed of the
  // block's bytes [from, to) and `to`; `*found` tells whether there was a
  // line feed.
  std::size_t characters_after_line_feed(std::size_t from, std::size_t to, bool* found);
  // Whether one of the texts occurs in the star chunk from `star` to `end`
  // (its end as chunk_end_at gives it), after the star, where `wanted` is
  // what next_wanted found first in it; unsure when CRs in it would have to
  // be dropped first, or a text holds a line feed.
  enum class answer { no, yes, unsure };
  answer texts_in_chunk(const char* star, const char* end, const char* wanted) const;

  manual_source& source_;
  char* const block_;
  const std::size_t block_size_;
  std::size_t pos_ = 0;  // next unread byte of block_
  std::size_t end_ = 0;  // end of the valid bytes of block_
  // Characters (CRs not counted) already taken from the chunk that begins
  // at the current position's line; zero when a new chunk begins there.
  std::size_t column_ = 0;
  bool at_end_ = false;  // no more blocks to read (end, error or Ctrl-Z)
  bool pass_over_frames_ = false;
  // The filter of pass_over_star_lines_without, when it applies.
  const key_filter* filter_ = nullptr;
  // Known for each byte sought alone, or for all of them together (or the
  // pairs) through the filter: its
  // first place at or after sought_from_ is found_at_ (end_ for none);
  // nothing is known while sought_from_ is beyond the block. Each is sought
  // on only past where it was found.
  std::size_t sought_from_[key_filter::bytes_sought_alone] = {};
  std::size_t found_at_[key_filter::bytes_sought_alone] = {};
  // Whether the filter's pairs are sought, rather than its bytes; the
  // searches so far in the block, from stops_from_ on.
  bool seek_pairs_ = false;
  std::size_t stops_ = 0;
  std::size_t stops_from_ = 0;
  // The next line feed and CR, for long lines and files with few of them.
  known_place line_feed_;
  known_place cr_;
  // The byte whose line move_to_line_of last looked for, so that the same
  // stretch is not searched twice.
  std::size_t line_sought_for_ = static_cast<std::size_t>(-1);
  // The star chunk skip_to_star_chunk stopped at is known to hold a text.
  bool holds_text_ = false;
};

// True when the first frame_stars characters of `line` are all '*'.
bool is_frame_line(const char* line);

// The upper-case form of an ASCII letter a to z; every other byte as it is.
char ascii_upper(char c);

// Replaces each ASCII letter a to z by its upper-case form; every other
// byte, 0x80 to 0xFF included, stays as it is.
void upcase_in_place(char* text);

// Prepares a line that begins with '*' for matching: replaces its second
// character by a space (in `line` itself, which is shown so changed), and
// writes to `keywords` the line upper-cased and cut after its next '*'.
// Returns the size of the keyword text.
std::size_t make_keyword_text(line_buffer& line, line_buffer& keywords);

#endif  // ZELMAN_MANUAL_H_
