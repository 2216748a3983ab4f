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
      screen_(drawn_ && h.terminal_takes_utf8(), h.terminal_code_page()),
      err_terminal_(h.stderr_is_terminal()),
      one_screen_(err_terminal_ && kind_ == output_kind::terminal) {
  host_.set_keyboard_mode(keyboard_mode::output);
}

console::~console() {
  reset_colours();
  host_.set_keyboard_mode(keyboard_mode::as_found);
}

void console::begin_page() {
  page_begun_ = true;
  page_length_ = page_lines;
  counting_rows_ = kind_ == output_kind::terminal;
  if (!counting_rows_) return;
  // A terminal that does not tell its height is taken for the DOS screen.
  const int rows = host_.terminal_rows();
  cursor_.count_rows(host_.terminal_columns());
  page_start_rows_ = cursor_.dos().rows();
  page_rows_ = (rows > 0 ? rows : page_lines + 1) - 1;
  if (page_rows_ < page_lines) page_length_ = std::max(page_rows_, 1);
}

bool console::next_page() {
  page_count_ = 0;
  page_begun_ = false;
  if (!pause_for_key()) return false;
  begin_page();
  return true;
}

bool console::page_fits(const terminal_cursor& cursor) const {
  const int dos_column = cursor.dos().column();
  int prompt_up = 0;
  if (one_screen_ && drawn_) {
    const int width = cursor.terminal_width();
    const prompt_layout layout =
        lay_out_terminal_prompt(dos_column, cursor.column(), static_cast<int>(prompt_size), width);
    prompt_up = terminal_prompt_rows(layout, width).up;
  } else if (one_screen_) {
    prompt_up = pc_prompt_rows(dos_column, static_cast<int>(prompt_size)).up;
  }
  // The PC's screen moves down a row where DOS's cursor does.
  const int rows = drawn_ ? cursor.rows() : cursor.dos().rows() - page_start_rows_;
  return rows + prompt_up <= page_rows_;
}

std::size_t console::render(const char* text, std::size_t size, terminal_cursor& cursor,
                            char* out) {
  std::size_t n = 0;
  if (drawn_) {
    n = screen_.draw(text, size, cursor, out);
  } else {
    // A file is given a line end where the screen wrapped; the PC's screen
    // wraps by itself. Neither is drawn in a terminal's cells.
    dos_cursor dos = cursor.dos();
    n = keep_dos_rows(dos, text, size, pc_screen_ ? "" : cr_lf_ ? "\r\n" : "\n", out);
    cursor = terminal_cursor(dos);
  }
  // The line feed goes as it is, so it still ends the text.
  if (n != 0 && out[n - 1] == '\n' && cr_lf_ && size != 0 && text[size - 1] == '\n') {
    out[n - 1] = '\r';
    out[n++] = '\n';
  }
  return n;
}

bool console::show_line(const char* text) {
  return show_line(text, std::strlen(text));
}

bool console::show_plain_line(const char* text, std::size_t size) {
  if (page_count_ == page_length_ && !next_page()) return false;
  if (!page_begun_) begin_page();
  // In a file, where the text fits the row, nothing in it moves the cursor
  // but the line feed, and nothing needs drawing. From a row's start, a text
  // of the screen's width or more is cut there: the row end after its 80th
  // column stands where the line feed would have.
  dos_cursor dos = cursor_.dos();
  const auto room = static_cast<std::size_t>(dos.room());
  if (kind_ != output_kind::file || (size >= room && room != screen_columns)) {
    // What show_line is given: the line feed, if the cut leaves it.
    if (size >= screen_columns) return show_line(text, screen_columns);
    char line[screen_columns];
    std::memcpy(line, text, size);
    line[size] = '\n';
    return show_line(line, size + 1);
  }
  size = std::min(size, screen_columns);
  dos.line_feed();
  cursor_ = terminal_cursor(dos);
  ++page_count_;
  const std::size_t n = size + (cr_lf_ ? 2 : 1);
  if (failed_ || output_block_size - buffered_ < n) {
    char line[line_room];
    std::memcpy(line, text, size);
    std::memcpy(line + size, &"\r\n"[cr_lf_ ? 0 : 1], n - size);
    return write(line, n) || report_write_failure();
  }
  char* const out = block_ + buffered_;
  std::memcpy(out, text, size);
  if (cr_lf_) out[size++] = '\r';
  out[size] = '\n';
  buffered_ += n;
  return buffered_ != output_block_size || write_block() || report_write_failure();
}

std::size_t console::plain_run_room() const {
  if (kind_ != output_kind::file || !cr_lf_ || !page_begun_ || cursor_.dos().column() != 0)
    return 0;
  return static_cast<std::size_t>(page_length_ - page_count_);
}

bool console::show_plain_run(const char* text, std::size_t size, std::size_t lines) {
  // Such lines are written as they stand, and each moves the cursor to the
  // next row's start.
  dos_cursor dos = cursor_.dos();
  for (std::size_t i = 0; i < lines; ++i)
    dos.line_feed();
  cursor_ = terminal_cursor(dos);
  page_count_ += static_cast<int>(lines);
  return write(text, size) || report_write_failure();
}

bool console::show_line(const char* text, std::size_t size) {
  if (page_count_ == page_length_ && !next_page()) return false;
  if (!page_begun_) begin_page();
  // A longer text is cut to the screen's width, its line end with the rest.
  size = std::min(size, screen_columns);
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
  bool coloured = screen_.colours_set();
  // Drawn where the cursor stands before it is known whether the page has
  // room for it; the cursor moves on once it is written.
  terminal_cursor after = cursor_;
  std::size_t n = render(text, size, after, out);
  if (counting_rows_ && page_count_ != 0 && !page_fits(after)) {
    // Its colours have not gone out yet. The prompt leaves the cursor where
    // it was, but the width may change: the text is drawn again.
    if (!coloured) screen_.forget_colours();
    if (!next_page()) return false;
    // The prompt put back the colours set before it.
    coloured = screen_.colours_set();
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
  return buffered_ != output_block_size || write_block();
}

bool console::write_block() {
  buffered_ = 0;
  failed_ = !host_.write_stdout(block_, output_block_size);
  return !failed_;
}

void console::write_message(const char* text) {
  // In pieces, each with room for a row end after every byte.
  constexpr std::size_t piece = 64;
  char out[2 * piece];
  // A message is ASCII: where it shares the terminal with the text, the
  // terminal's cursor goes along with DOS's.
  dos_cursor cursor = one_screen_ ? cursor_.dos() : err_cursor_;
  for (std::size_t size = std::strlen(text); size != 0;) {
    const std::size_t take = std::min(size, piece);
    // Standard error's writing ends each line in CR LF by itself.
    const std::size_t n = keep_dos_rows(cursor, text, take, pc_screen_ ? "" : "\n", out);
    host_.write_stderr(out, n);
    text += take;
    size -= take;
  }
  if (one_screen_) {
    cursor_ = terminal_cursor(cursor);
  } else {
    err_cursor_ = cursor;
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
  const int key = err_terminal_ ? prompt_on_terminal() : prompt_without_moves();
  return key != 'q' && key != 'Q';
}

int console::read_key() {
  // Set before the prompt shows, so that a key pressed as it appears is
  // taken as a key too.
  host_.set_keyboard_mode(keyboard_mode::prompt);
  host_.show_prompt(shown_, eraser_);
  int key = host_.read_key_byte();
  if (key == 0) key = host_.read_key_byte();  // an extended key: its scan code
  host_.set_keyboard_mode(keyboard_mode::output);
  return key;
}

int console::prompt_without_moves() {
  // The prompt whole, and the cursor moved over it and its eraser as DOS
  // moved its own: the backspaces stop at a row's start.
  std::memcpy(shown_, prompt_text, prompt_size + 1);
  const int cells = static_cast<int>(prompt_size);
  backspace_eraser(cells, eraser_);
  const prompt_rows where = pc_prompt_rows(err_cursor_.column(), cells);
  for (int pass = 0; pass < 2; ++pass) {
    err_cursor_.put(cells);
    for (int k = 0; k < cells; ++k)
      err_cursor_.back();
  }
  const int key = read_key();
  host_.erase_prompt(prompt_eraser{eraser_, where, cells});
  return key;
}

int console::prompt_on_terminal() {
  const int cells = static_cast<int>(prompt_size);
  const int dos_column = one_screen_ ? cursor_.dos().column() : err_cursor_.column();
  const int start = one_screen_ ? cursor_.column() : dos_column;
  std::size_t shown = 0;
  prompt_rows where{};
  prompt_layout layout{};
  // The moves that place the prompt, and then the eraser for the width as
  // the key came; the host is told eraser_ for as long as the prompt shows.
  char moves[eraser_max];
  if (pc_screen_) {
    // The PC's screen wraps where DOS did by itself.
    where = pc_prompt_rows(dos_column, cells);
    std::memcpy(shown_, prompt_text, prompt_size);
    shown = prompt_size;
  } else {
    const int width = host_.terminal_columns();
    layout = lay_out_terminal_prompt(dos_column, start, cells, width);
    where = terminal_prompt_rows(layout, width);
    // Where the host erases the prompt by the eraser's moves, the prompt
    // begun past the row's start first moves to its column itself: shown
    // again after a stop, below what the shell wrote, it then stands where
    // the eraser takes the cursor back to.
    if (where.start_column != 0 && host_.erases_prompt_by_moves()) {
      const prompt_rows here{0, where.start_column};
      shown = ecma48_eraser(here, moves) - (sizeof "\x1b[K" - 1);
      std::memcpy(shown_, moves, shown);
    }
    // A row move between its pieces, as for text where DOS wrapped;
    // standard error's writing ends a line in CR LF by itself where the
    // host's lines end so.
    int from = 0;
    for (int i = 0; i < layout.pieces; ++i) {
      if (i != 0) {
        if (!cr_lf_) shown_[shown++] = '\r';
        shown_[shown++] = '\n';
      }
      const int to = layout.ends[i];
      std::memcpy(shown_ + shown, prompt_text + from, static_cast<std::size_t>(to - from));
      shown += static_cast<std::size_t>(to - from);
      from = to;
    }
  }
  shown_[shown] = '\0';
  ecma48_eraser(where, eraser_);
  const int key = read_key();
  // A terminal resized meanwhile has rewrapped the prompt's rows.
  if (!pc_screen_) where = terminal_prompt_rows(layout, host_.terminal_columns());
  ecma48_eraser(where, moves);
  host_.erase_prompt(prompt_eraser{moves, where, cells});
  return key;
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
