// The paged console: the line writer, its output buffer and the prompt.
#include "console.h"

#include <algorithm>
#include <array>
#include <cstring>

const char prompt_text[] = "<Press a key to continue, or q to quit>";
const char cannot_write_text[] = "Cannot write output: ";

namespace {

constexpr std::size_t prompt_size = 39;
static_assert(sizeof prompt_text - 1 == prompt_size, "the prompt fills 39 columns");
constexpr std::size_t eraser_size = 3 * prompt_size;

// Back over the prompt, blank it out, and back again to where it began;
// zero-terminated for the host.
constexpr std::array<char, eraser_size + 1> make_eraser() {
  std::array<char, eraser_size + 1> bytes{};
  for (std::size_t i = 0; i < eraser_size; ++i) {
    bytes[i] = i >= prompt_size && i < 2 * prompt_size ? ' ' : '\b';
  }
  return bytes;
}
constexpr std::array<char, eraser_size + 1> eraser = make_eraser();

}  // namespace

console::console(host& h)
    : host_(h),
      kind_(h.stdout_kind()),
      cr_lf_(h.line_ends_in_cr_lf()),
      drawn_(kind_ == output_kind::terminal && !h.terminal_is_pc_screen()),
      pc_screen_(kind_ == output_kind::terminal && !drawn_),
      row_move_(kind_ != output_kind::terminal || drawn_),
      screen_(kind_ == output_kind::terminal && h.terminal_takes_utf8(), h.terminal_code_page()) {
  host_.set_keyboard_mode(keyboard_mode::output);
}

console::~console() {
  reset_colours();
  host_.set_keyboard_mode(keyboard_mode::as_found);
}

int console::page_length() {
  if (kind_ != output_kind::terminal) return page_lines;
  const int rows = host_.terminal_rows();
  if (rows <= 0 || rows > page_lines) return page_lines;
  return std::max(rows - 1, 1);
}

bool console::show_line(const char* text) {
  if (page_count_ == page_length_) {
    page_count_ = 0;
    if (!pause_for_key()) return false;
  }
  if (page_count_ == 0) page_length_ = page_length();
  ++page_count_;
  // A longer text is cut to the screen's width with no line end of its own:
  // the console's wrap after the last column started the next row.
  std::size_t size = std::min(std::strlen(text), screen_columns);
  // A colour code the cut broke off is left out: the PC's screen would take
  // the next text written as the rest of it.
  if (pc_screen_)
    size = without_cut_colour_code(reinterpret_cast<const unsigned char*>(text), size);
  const bool line_feed = size != 0 && text[size - 1] == '\n';
  const bool fills_row = size == screen_columns && !line_feed;

  char out[dos_screen::growth * screen_columns + 2];
  std::size_t n = 0;
  if (drawn_) {
    const bool coloured = screen_.colours_set();
    n = screen_.draw(text, size, out);
    // Told before the colours go out, so that a signal at any point finds
    // them to put back.
    if (!coloured && screen_.colours_set()) host_.set_colour_reset(colour_reset);
  } else {
    n = static_cast<std::size_t>(std::copy_n(text, size, out) - out);
  }
  // The line feed goes as it is, so it still ends the text.
  if (line_feed && cr_lf_) {
    out[n - 1] = '\r';
    out[n++] = '\n';
  }
  // A terminal may defer the wrap after the last column, or be wider than
  // the screen, so it is given the move to the next row; a file is given a
  // line end for it, so that it keeps the rows the screen showed. The PC's
  // screen has made the move itself.
  if (fills_row && row_move_) {
    if (kind_ == output_kind::terminal || cr_lf_) out[n++] = '\r';
    out[n++] = '\n';
  }
  if (!(pc_screen_ ? write_to_pc_screen(out, n) : write(out, n))) return report_write_failure();
  return true;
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
  // Set before the prompt shows, so that a key pressed as it appears is
  // taken as a key too.
  host_.set_keyboard_mode(keyboard_mode::prompt);
  host_.show_prompt(prompt_text, eraser.data());
  int key = host_.read_key_byte();
  if (key == 0) key = host_.read_key_byte();  // an extended key: its scan code
  host_.set_keyboard_mode(keyboard_mode::output);
  host_.erase_prompt(eraser.data());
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
  write_stderr_text(host_, cannot_write_text);
  write_stderr_text(host_, host_.write_error());
  write_stderr_text(host_, "\n");
  pause_for_key();  // the run ends with status 1 whatever the key
  return false;
}
