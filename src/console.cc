// The paged console: the line writer, its output buffer and the prompt.
#include "console.h"

#include <algorithm>
#include <cstring>

const char prompt_text[] = "<Press a key to continue, or q to quit>";
const char cannot_write_text[] = "Cannot write output: ";

static_assert(sizeof prompt_text - 1 == prompt_size, "the prompt fills 39 columns");

console::console(host& h)
    : host_(h),
      kind_(h.stdout_kind()),
      cr_lf_(h.line_ends_in_cr_lf()),
      pc_screen_(kind_ == output_kind::terminal && h.terminal_is_pc_screen()),
      drawn_(kind_ == output_kind::terminal && !pc_screen_),
      screen_(drawn_ && h.terminal_takes_utf8(), h.terminal_code_page()) {
  host_.set_keyboard_mode(keyboard_mode::output);
}

console::~console() {
  reset_colours();
  host_.set_keyboard_mode(keyboard_mode::as_found);
}

void console::begin_page() {
  page_begun_ = true;
  page_length_ = page_lines;
  counting_rows_ = false;
  if (!drawn_) return;
  // A terminal that does not tell its height is taken for the DOS screen.
  const int rows = host_.terminal_rows();
  const int width = host_.terminal_columns();
  cursor_.count_rows(width);
  page_rows_ = (rows > 0 ? rows : page_lines + 1) - 1;
  // As wide as the DOS screen, a terminal shows each line on the rows DOS
  // did, so that a page is lines, as there; narrower, it is rows.
  counting_rows_ = width > 0 && width < dos_cursor::columns;
  if (!counting_rows_ && page_rows_ < page_lines) page_length_ = std::max(page_rows_, 1);
}

bool console::next_page() {
  page_count_ = 0;
  page_begun_ = false;
  if (!pause_for_key()) return false;
  begin_page();
  return true;
}

bool console::page_fits(const dos_cursor& cursor) const {
  const prompt_rows prompt =
      terminal_prompt_rows(cursor.column(), prompt_size, cursor.terminal_width());
  return cursor.rows() + prompt.up <= page_rows_;
}

std::size_t console::render(const char* text, std::size_t size, dos_cursor& cursor, char* out) {
  std::size_t n = 0;
  if (drawn_) {
    n = screen_.draw(text, size, cursor, out);
  } else {
    // A file is given a line end where the screen wrapped; the PC's screen
    // wraps by itself.
    n = keep_dos_rows(cursor, text, size, pc_screen_ ? "" : cr_lf_ ? "\r\n" : "\n", out);
  }
  // The line feed goes as it is, so it still ends the text.
  if (n != 0 && out[n - 1] == '\n' && cr_lf_ && size != 0 && text[size - 1] == '\n') {
    out[n - 1] = '\r';
    out[n++] = '\n';
  }
  return n;
}

bool console::show_line(const char* text) {
  if (page_count_ == page_length_ && !next_page()) return false;
  if (!page_begun_) begin_page();
  // A longer text is cut to the screen's width, its line end with the rest.
  std::size_t size = std::min(std::strlen(text), screen_columns);
  // A colour code the cut broke off is left out: the PC's screen would take
  // the next text written as the rest of it.
  if (pc_screen_)
    size = without_cut_colour_code(reinterpret_cast<const unsigned char*>(text), size);
  char line[line_room];
  // A file's text goes straight into the output block where that has room
  // for it, a row end for each row its TABs could fill included.
  const bool in_block =
      kind_ == output_kind::file && output_block_size - buffered_ >= size + 2 * (size / 10 + 1) + 1;
  char* const out = in_block ? block_ + buffered_ : line;
  const bool coloured = screen_.colours_set();
  // Drawn where the cursor stands before it is known whether the page has
  // room for it; the cursor moves on once it is written.
  dos_cursor after = cursor_;
  std::size_t n = render(text, size, after, out);
  if (counting_rows_ && page_count_ != 0 && !page_fits(after)) {
    // Its colours have not gone out yet. The prompt leaves the cursor where
    // it was, but the width may change: the text is drawn again.
    if (!coloured) screen_.forget_colours();
    if (!next_page()) return false;
    after = cursor_;
    n = render(text, size, after, out);
  }
  cursor_ = after;
  ++page_count_;
  // Told before the colours go out, so that a signal at any point finds
  // them to put back.
  if (!coloured && screen_.colours_set()) host_.set_colour_reset(colour_reset);
  if (in_block) return keep_in_block(n) || report_write_failure();
  if (!(pc_screen_ ? write_to_pc_screen(out, n) : write(out, n))) return report_write_failure();
  return true;
}

bool console::keep_in_block(std::size_t size) {
  if (failed_) return false;
  buffered_ += size;
  if (buffered_ != output_block_size) return true;
  buffered_ = 0;
  failed_ = !host_.write_stdout(block_, output_block_size);
  return !failed_;
}

void console::write_message(const char* text) {
  // In pieces, each with room for a row end after every byte.
  constexpr std::size_t piece = 64;
  char out[2 * piece];
  dos_cursor& cursor = screen_cursor();
  for (std::size_t size = std::strlen(text); size != 0;) {
    const std::size_t take = std::min(size, piece);
    // Standard error's writing ends each line in CR LF by itself.
    const std::size_t n = keep_dos_rows(cursor, text, take, pc_screen_ ? "" : "\n", out);
    host_.write_stderr(out, n);
    text += take;
    size -= take;
  }
}

// The PC's screen acts on every escape sequence: ANSI.SYS clears it, moves
// its cursor, even changes what a key types. A colour code goes to it as
// it is; any other Esc is shown as its glyph.
bool console::write_to_pc_screen(const char* text, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t start = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != esc) continue;
    const std::size_t code = colour_code_size(bytes + i, size - i);
    if (code != 0) {
      i += code - 1;
      continue;
    }
    if (i != start && !write(text + start, i - start)) return false;
    if (failed_ || !host_.write_stdout_glyph(esc)) {
      failed_ = true;
      return false;
    }
    start = i + 1;
  }
  return start == size || write(text + start, size - start);
}

bool console::pause_for_key() {
  reset_colours();
  const dos_cursor& cursor = screen_cursor();
  const int start = cursor.column();
  // The row move where the DOS screen wrapped, as for any text; the PC's
  // screen makes it itself.
  const prompt_rows where =
      pc_screen_ ? pc_prompt_rows(start, prompt_size)
                 : terminal_prompt_rows(start, prompt_size, host_.terminal_columns());
  const bool row_move = where.wraps && !pc_screen_;
  const std::size_t first =
      row_move ? static_cast<std::size_t>(dos_cursor::columns - start) : prompt_size;
  // Where the host erases the prompt by the eraser's moves, the prompt
  // begun past the row's start first moves to its column itself: shown
  // again after a stop, below what the shell wrote, it then stands where
  // the eraser takes the cursor back to.
  std::size_t shown = 0;
  if (where.start_column != 0 && !pc_screen_ && host_.erases_prompt_by_moves()) {
    char placed[eraser_max];
    const prompt_rows here{0, where.start_column};
    const std::size_t size = ecma48_eraser(here, placed) - (sizeof "\x1b[K" - 1);
    std::memcpy(shown_, placed, size);
    shown = size;
  }
  std::memcpy(shown_ + shown, prompt_text, first);
  shown += first;
  if (row_move) {
    // Standard error's writing ends a line in CR LF by itself where the
    // host's lines end so.
    if (!cr_lf_) shown_[shown++] = '\r';
    shown_[shown++] = '\n';
    std::memcpy(shown_ + shown, prompt_text + first, prompt_size - first);
    shown += prompt_size - first;
  }
  shown_[shown] = '\0';
  ecma48_eraser(where, eraser_);
  // Set before the prompt shows, so that a key pressed as it appears is
  // taken as a key too.
  host_.set_keyboard_mode(keyboard_mode::prompt);
  host_.show_prompt(shown_, eraser_);
  int key = host_.read_key_byte();
  if (key == 0) key = host_.read_key_byte();  // an extended key: its scan code
  host_.set_keyboard_mode(keyboard_mode::output);
  host_.erase_prompt(prompt_eraser{eraser_, where, static_cast<int>(prompt_size)});
  return key != 'q' && key != 'Q';
}

void console::reset_colours() {
  if (!screen_.colours_set()) return;
  screen_.forget_colours();
  // A failure here is reported by the next write, or by the last flush.
  write(colour_reset, sizeof colour_reset - 1);
  host_.set_colour_reset(nullptr);
}

bool console::flush() {
  if (failed_) return report_write_failure();
  if (buffered_ == 0) return true;
  const std::size_t size = buffered_;
  buffered_ = 0;
  if (host_.write_stdout(block_, size)) return true;
  failed_ = true;
  return report_write_failure();
}

bool console::write(const char* text, std::size_t size) {
  if (failed_) return false;
  if (kind_ != output_kind::file) {
    failed_ = !host_.write_stdout(text, size);
    return !failed_;
  }
  while (size != 0) {
    const std::size_t room = std::min(size, output_block_size - buffered_);
    std::memcpy(block_ + buffered_, text, room);
    buffered_ += room;
    text += room;
    size -= room;
    if (buffered_ == output_block_size) {
      buffered_ = 0;
      if (!host_.write_stdout(block_, output_block_size)) {
        failed_ = true;
        return false;
      }
    }
  }
  return true;
}

bool console::report_write_failure() {
  if (reported_) return false;
  reported_ = true;
  write_message(cannot_write_text);
  write_message(host_.write_error());
  write_message("\n");
  pause_for_key();  // the run ends with status 1 whatever the key
  return false;
}
