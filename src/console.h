// The paged console: manual lines 24 to a page, cut to 80 columns, with a
// one-key prompt between pages.
#ifndef ZELMAN_CONSOLE_H_
#define ZELMAN_CONSOLE_H_

#include <cstddef>

#include "dos_screen.h"
#include "host.h"

// The most lines of a page, the DOS screen's 25 rows less the prompt's. On
// a terminal, the PC's screen included, a page also never takes more rows
// than the screen has above the prompt, each line counting the rows it
// takes at the terminal's width (a line end at the 80th column leaves a
// blank row) and the prompt its own.
constexpr int page_lines = 24;
constexpr std::size_t screen_columns = 80;

// Standard output is block buffered in blocks of this size when it is a file.
constexpr std::size_t output_block_size = 512;

extern const char prompt_text[];
constexpr std::size_t prompt_size = 39;
extern const char cannot_write_text[];

class console {
 public:
  // Sets the keyboard for the run; the destructor puts it back as found.
  explicit console(host& h);
  ~console();
  console(const console&) = delete;
  console& operator=(const console&) = delete;

  // Writes one line of manual text to standard output, first pausing when
  // a page is full. A text goes on where the one before left the cursor. A
  // terminal is given the text drawn as the DOS screen showed it, with a
  // move to the next row wherever the DOS screen wrapped after its 80th
  // column; a file a line end there, so that it keeps the rows the screen
  // showed; the PC's screen the text as it stands. Returns false when the
  // run must end with status 1: the user quit at the pause, or the output
  // could not be written (which has then been reported).
  bool show_line(const char* text);
  // The same for the `size` bytes at `text`, a zero among them shown too.
  bool show_line(const char* text, std::size_t size);
  // Writes a line of the `size` bytes at `text`, none of them below a space,
  // as show_line writes them with a line feed after them. In a file, the
  // usual case, such a line goes as it stands, its line end after it.
  bool show_plain_line(const char* text, std::size_t size);
  // How many plain lines show_plain_run can take now: in a file with CR LF
  // line ends, at a row's start, up to the page's end; 0 elsewhere.
  std::size_t plain_run_room() const;
  // Writes `lines` plain lines, `size` bytes with their CR LF ends, each of
  // the screen's width at most, as show_plain_line writes them one by one;
  // `lines` is at most plain_run_room().
  bool show_plain_run(const char* text, std::size_t size, std::size_t lines);

  // Writes a message to standard error, where the cursor stands.
  void write_message(const char* text);

  // Shows the prompt, waits for one key and erases the prompt, however many
  // rows it took, leaving the cursor where it began. Returns false when the
  // key was q or Q, which ends the run with status 1. Colours a text set
  // are put back first, so that the prompt, and the shell after the run,
  // are not drawn in them; the host is told what to take back should a
  // signal end or stop the run meanwhile.
  bool pause_for_key();

  // The column of the DOS screen where standard output's text stands, and
  // the terminal's cells since its last row move there.
  int column() const { return cursor_.dos().column(); }
  int terminal_column() const { return cursor_.column(); }

  // Writes out what is still buffered for standard output. Returns false,
  // after reporting the failure, when it could not be written.
  bool flush();

 private:
  // The room a line's text takes when written: a drawn TAB is up to 8
  // spaces, and each wrap adds a row move and the line feed a CR.
  static constexpr std::size_t line_room = dos_screen::room(screen_columns) + 2;

  // Reads the terminal's size as a page begins.
  void begin_page();
  // Pauses between pages; false when the run ends there.
  bool next_page();
  // The bytes that show the `size` bytes of `text` where `cursor` stands,
  // moving it on; returns how many.
  std::size_t render(const char* text, std::size_t size, terminal_cursor& cursor, char* out);
  // Whether a page with its rows as `cursor` counts them and the prompt
  // after them fits on the terminal.
  bool page_fits(const terminal_cursor& cursor) const;
  // Shows the prompt on standard error whole where that is no terminal, and
  // its backspaces; returns the key.
  int prompt_without_moves();
  // Shows the prompt on the terminal, with its row moves; returns the key.
  int prompt_on_terminal();
  int read_key();
  bool write(const char* text, std::size_t size);
  // Counts the `size` bytes written at the end of the output block as
  // buffered, writing the block out when they fill it.
  bool keep_in_block(std::size_t size);
  // Writes out the full output block.
  bool write_block();
  // Writes to the PC's screen, every Esc that begins no colour code as its glyph.
  bool write_to_pc_screen(const char* text, std::size_t size);
  // Puts back colours a text set, at every end and before every prompt.
  void reset_colours();
  bool report_write_failure();

  host& host_;
  const output_kind kind_;
  const bool cr_lf_;
  // Standard output is the PC's screen, which takes every byte as it is.
  const bool pc_screen_;
  // Text is drawn for the terminal, rather than written as it stands.
  const bool drawn_;
  dos_screen screen_;
  // Standard error is a terminal, and, where standard output is one too,
  // the same screen, whose cursor both streams move.
  const bool err_terminal_;
  const bool one_screen_;
  terminal_cursor cursor_;  // where standard output's text stands
  dos_cursor err_cursor_;   // and standard error's, on a screen of its own
  int page_count_ = 0;      // lines written since the last page pause
  bool page_begun_ = false;
  int page_length_ = page_lines;  // the most lines of this page
  bool counting_rows_ = false;    // a page is also the rows the terminal has
  int page_rows_ = 0;             // the rows a page may move down
  int page_start_rows_ = 0;       // DOS's rows down where the page began
  char block_[output_block_size] = {};
  std::size_t buffered_ = 0;
  // The prompt as shown, with its row moves, and its eraser; they live for
  // the run, since the host is told of them.
  char shown_[prompt_size + 2 * prompt_pieces_max + 16] = {};
  char eraser_[eraser_max] = {};
  bool failed_ = false;    // output was lost; nothing more is written to it
  bool reported_ = false;  // and the loss has been reported
};

#endif  // ZELMAN_CONSOLE_H_
