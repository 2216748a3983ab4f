// The manual's lines as zelman-check reads them: whole or in pieces, a few kept at a time.
#include "check_lines.h"

namespace check_detail {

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
  // The run of text lines after the first two, passed over as the block
  // holds them.
  if (text_lines_ >= 2) {
    const std::size_t lines = reader_.pass_over_text_lines(screen_columns);
    if (lines != 0) {
      line_number_ += lines;
      slots_[(count_ - 1) % slot_count].line = line_number_ - 1;
      return;
    }
  }
  // Most lines are read where the reader's block holds them; the others,
  // and every line but plain ones, are taken as read_line gives them.
  line_buffer line;
  const char* text = nullptr;
  std::size_t got = reader_.read_line_in_place(&text);
  const bool in_place = got != 0 && all_printable_ascii(text, got - 1);
  if (got != 0 && !in_place) {
    std::memcpy(line, text, got - 1);
    line[got - 1] = '\n';
    line[got] = '\0';
  } else if (got == 0) {
    got = reader_.read_line(line);
  }
  if (got == 0) {
    ended_ = true;
    return;
  }
  if (!in_place) text = line;
  // A line of text, plain and short, makes no finding and changes nothing
  // the walk keeps once the line before it was one too: the run after the
  // first two such lines walks as its second one does, which stands for the
  // whole run, the number of its last line.
  const bool text_line = in_place && !star_texts_only_ && got > 1 && got - 1 <= screen_columns &&
                         text[0] != '*' && !is_blank(text[0]);
  if (text_line && text_lines_ >= 2) {
    slots_[(count_ - 1) % slot_count].line = line_number_++;
    return;
  }
  text_lines_ = text_line ? text_lines_ + 1 : 0;
  chunk& c = slots_[count_ % slot_count];
  c.line = line_number_;
  c.column = column_;
  c.size = got;
  c.ends_line = in_place || line[got - 1] == '\n';
  c.star = text[0] == '*';
  if (star_texts_only_ && !c.star && !is_blank(text[0])) {
    plain_text(c);
    move_on(c);
    return;
  }
  const std::size_t body = got - (c.ends_line ? 1 : 0);
  c.plain = in_place || all_printable_ascii(text, body);
  // Printable ASCII takes a display column a byte.
  c.display_start = display_;
  const std::size_t cut = screen_columns + 1;
  if (c.column <= cut && cut < c.column + got) {
    display_of_cut_ = c.plain ? display_ + cut - c.column + 1
                              : display_column_after(display_, text, cut - c.column) + 1;
  }
  display_ = c.plain ? display_ + body : display_column_after(display_, text, got);
  c.display_end = display_;
  if (in_place) {
    c.text.assign(text, body);
    c.text += '\n';
    c.zero_at = none;
  } else {
    const void* const zero = c.plain ? nullptr : std::memchr(line, '\0', got);
    c.text.assign(line, zero != nullptr
                            ? static_cast<std::size_t>(static_cast<const char*>(zero) - line)
                            : got);
    c.zero_at = zero != nullptr ? c.text.size() : none;
  }
  c.frame = c.star && is_frame_line(text);
  c.stars = c.star || is_blank(text[0]) ? stars_only(c.text) : 0;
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

}  // namespace check_detail
