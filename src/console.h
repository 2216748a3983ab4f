// The paged console: manual lines 24 to a page, cut to 80 columns, with a
// one-key prompt between pages.
#ifndef ZELMAN_CONSOLE_H_
#define ZELMAN_CONSOLE_H_

#include <cstddef>

#include "dos_screen.h"
#include "host.h"

// The lines of a page on the DOS screen of 25 rows; a shorter terminal gets
// a page of its height less the prompt's row.
constexpr int page_lines = 24;
constexpr std::size_t screen_columns = 80;

// Standard output is block buffered in blocks of this size when it is a file.
constexpr std::size_t output_block_size = 512;

extern const char prompt_text[];
extern const char cannot_write_text[];

class console {
 public:
  // Sets the keyboard for the run; the destructor puts it back as found.
  explicit console(host& h);
  ~console();
  console(const console&) = delete;
  console& operator=(const console&) = delete;

  // Writes one line of manual text to standard output, first pausing when
  // a page is full. A terminal is given the text drawn as the DOS screen
  // showed it; a text that fills the 80 columns is followed by the move to
  // the next row the DOS screen made by itself, on a terminal and in a
  // file alike. Returns false when the run must end with status 1: the user
  // quit at the pause, or the output could not be written (which has then
  // been reported).
  bool show_line(const char* text);

  // Shows the prompt, waits for one key and erases the prompt. Returns false
  // when the key was q or Q, which ends the run with status 1. Colours a
  // text set are put back first, so that the prompt, and the shell after
  // the run, are not drawn in them; the host is told what to take back
  // should a signal end or stop the run meanwhile.
  bool pause_for_key();

  // Writes out what is still buffered for standard output. Returns false,
  // after reporting the failure, when it could not be written.
  bool flush();

 private:
  // The lines of a page that begins now.
  int page_length();
  bool write(const char* text, std::size_t size);
  // Writes to the PC's screen, every Esc that begins no colour code as its glyph.
  bool write_to_pc_screen(const char* text, std::size_t size);
  // Puts back colours a text set, at every end and before every prompt.
  void reset_colours();
  bool report_write_failure();

  host& host_;
  const output_kind kind_;
  const bool cr_lf_;
  // Text is drawn for the terminal, rather than written as it stands.
  const bool drawn_;
  // Standard output is the PC's screen.
  const bool pc_screen_;
  // A full row is followed by a move to the next one.
  const bool row_move_;
  dos_screen screen_;
  int page_count_ = 0;  // lines written since the last page pause
  int page_length_ = page_lines;
  char block_[output_block_size] = {};
  std::size_t buffered_ = 0;
  bool failed_ = false;    // output was lost; nothing more is written to it
  bool reported_ = false;  // and the loss has been reported
};

#endif  // ZELMAN_CONSOLE_H_
