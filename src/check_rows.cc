// The rows a line fills on the screen, as zelman's drawing fills them, and what of it never shows.
#include "check_rows.h"

namespace check_detail {

// Printable ASCII takes a column a byte, so a division answers: 85 bytes give one row filled and
// column 5, exactly 80 give one row and column 0. With any other byte the text is drawn through
// dos_screen and the rows are read off what it wrote.
row_fill fill_of(const std::string& text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= ' ' && c < 0x7F;
  });
  const auto columns = static_cast<std::size_t>(dos_cursor::columns);
  if (plain) return {text.size() / columns, static_cast<int>(text.size() % columns)};
  std::string out(dos_screen::room(text.size()), '\0');
  dos_screen screen(true);
  dos_cursor cursor;
  // The buffer gets its room before draw writes into it, then shrinks to the size draw returns, so
  // that the search below meets only bytes that were drawn.
  out.resize(screen.draw(text.data(), text.size(), cursor, &out[0]));
  std::size_t rows = 0;
  // Each CR LF in the drawn bytes counts as one row filled. This holds for a text without its own
  // line feed, which check_rows takes off first.
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2))
    ++rows;
  return {rows, cursor.column()};
}

// Works on one chunk, while glyph_reported_ lasts over all the pieces of a physical line.
// line_begins has to run before a line's first piece, or a glyph told on the line before would
// silence this one.
void row_judge::check_bytes(std::size_t i) {
  const chunk& c = chunks_[i];
  check_zero_byte(i);
  const std::string& shown = shown_;
  const std::size_t glyph = first_control_glyph(shown.data(), shown.size());
  if (glyph != shown.size() && !glyph_reported_) {
    glyph_reported_ = true;
    const auto b = static_cast<unsigned char>(shown[glyph]);
    // The glyph's index counts from 0 and the chunk's column from 1, so their sum is the byte's
    // column in the whole line, also for a later piece.
    note(c, finding_kind::control_glyph, b == esc ? 0 : 1, {hex(b)}, c.column + glyph);
  }
}

// What is told depends on where the zero byte stands: past the screen's cut, before other bytes,
// or last before the line end. One that is last in a piece without a line end gets no finding.
void row_judge::check_zero_byte(std::size_t i) {
  const chunk& c = chunks_[i];
  if (c.zero_at == none) return;
  const std::size_t at = c.column + c.zero_at;
  // The column of the last byte before any line feed. For "zero \0 byte" and its line feed, size
  // 12 at column 1, the zero is at 6 and the last byte at 11, so bytes 7 to 11 are named.
  const std::size_t last = c.column + c.size - (c.ends_line ? 2 : 1);
  if (c.zero_at >= screen_columns) {
    // Past the cut only the matching is lost.
    if (is_star(i)) {
      note(c, finding_kind::zero_byte, 0, {}, at);
    }
  } else if (last > at) {
    note(c, finding_kind::zero_byte, c.ends_line ? 1 : 2, {bytes_named(at + 1, last)}, at);
  } else if (c.ends_line) {
    note(c, finding_kind::zero_byte, 3, {}, at);
  }
}

void row_judge::check_rows(std::size_t i) {
  const chunk& c = chunks_[i];
  const std::string& shown = shown_;
  const bool line_end = !shown.empty() && shown.back() == '\n';
  // The line feed is taken off so that fill_of counts only the rows the text itself fills.
  const std::string row = line_end ? shown.substr(0, shown.size() - 1) : shown;
  const row_fill fill = fill_of(row);
  const std::size_t reach =
      fill.rows_filled * screen_columns + static_cast<std::size_t>(fill.column);
  const bool tabs = row.find('\t') != std::string::npos;
  // The strings live in an array that lasts as long as this named list, to the end of the method.
  // A copy of the list kept any longer would point at strings that are gone.
  const std::initializer_list<std::string> reaches = {what(c), std::to_string(reach),
                                                      std::to_string(screen_columns)};
  // The text stops at a row's very end and a line feed still follows. 72 letters and a TAB reach
  // 80, which gets a repair; 20 TABs reach 160, which gets only the message.
  if (line_end && fill.rows_filled != 0 && fill.column == 0) {
    finding& f = note(c, finding_kind::tab_overflow, reach == screen_columns ? 0 : 1, reaches);
    if (reach == screen_columns) f.repair = tabs_as_spaces(c, row);
  } else if (tabs && (fill.rows_filled > 1 || (fill.rows_filled == 1 && fill.column != 0))) {
    note(c, finding_kind::tab_overflow, 2, reaches);
  }
  // A zero byte's finding tells of the row it leaves open, and after the
  // manual's last line comes the prompt. A lone star, whose line end the
  // heading's space takes, is shown only for keys of stars and blanks.
  if (line_end || fill.column == 0 || c.zero_at != none || i + 1 == chunks_.size() ||
      (c.star && c.text == "*\n")) {
    return;
  }
  // A bell and 79 letters are 80 bytes but stop at column 79 of the first row, form 0. Ten TABs
  // and 70 letters reach 150, so they stop at column 70 of the second, form 1.
  note(c, finding_kind::next_line_runs_on, fill.rows_filled == 0 ? 0 : 1,
       {what(c), std::to_string(fill.column), std::to_string(row.size()), filled_fewer_because(row),
        std::to_string(screen_columns)});
}

// Each cause is looked for on its own, so several can be listed, as in " (a bell takes none, a TAB
// takes up to 8)". With none the result is empty, and the message goes on without a bracket.
std::string row_judge::filled_fewer_because(const std::string& row) {
  std::vector<std::string> causes;
  const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
  bool colour = false;
  for (std::size_t b = 0; b < row.size(); ++b) {
    if (colour_code_size(bytes + b, row.size() - b) != 0) colour = true;
  }
  if (colour) causes.emplace_back("colour codes take no column");
  if (row.find('\a') != std::string::npos) causes.emplace_back("a bell takes none");
  if (row.find('\b') != std::string::npos) causes.emplace_back("a backspace takes one back");
  if (row.find('\t') != std::string::npos) causes.emplace_back("a TAB takes up to 8");
  if (holds_utf8_text(row)) {
    causes.emplace_back("a UTF-8 character takes the cells of one character");
  }
  std::string text;
  for (std::size_t k = 0; k < causes.size(); ++k)
    text += (k == 0 ? " (" : ", ") + causes[k];
  return causes.empty() ? text : text + ")";
}

// `line` must not be empty and `cut` must lie inside it, since the last byte is taken as size less
// one. check_line_length calls this only for a line longer than the cut.
std::string row_judge::cut_in_characters(const std::string& line, std::size_t cut) {
  if (!holds_utf8_text(line)) return "";
  const std::size_t first = character_number(line, cut);
  const std::size_t last = character_number(line, line.size() - 1);
  return first == last ? " (character " + std::to_string(first) + " of its UTF-8 text)"
                       : " (characters " + std::to_string(first) + " to " + std::to_string(last) +
                             " of its UTF-8 text)";
}

// Needs a line's pieces in order, one call each: the piece at column 1 clears the totals, the
// later ones add to them.
void row_judge::check_line_length(std::size_t i) {
  const chunk& c = chunks_[i];
  if (c.column == 1) {
    line_size_ = 0;
    pieces_ = 0;
    hidden_.clear();
  }
  line_size_ += c.size;
  ++pieces_;
  const std::size_t visible = c.size - (c.ends_line ? 1 : 0);
  // More than three are told as every piece's: only so many are kept.
  if (visible > screen_columns && hidden_.size() < 4) {
    // Columns of the whole line, both ends included. A line of 250 bytes comes in pieces of 99, 99
    // and 52: the first two give 81 to 99 and 180 to 198, the third fits.
    hidden_.emplace_back(c.column + screen_columns, c.column + visible - 1);
  }
  if (!c.ends_line && i + 1 < chunks_.size()) return;
  const std::size_t length = line_size_ - (c.ends_line ? 1 : 0);
  if (pieces_ == 1 && length <= screen_columns) return;
  if (pieces_ == 1 && length > screen_columns) {
    // From here the line is a single piece, so `c` holds all of it and can be given a repair; a
    // line in several pieces gets none.
    held_.push_back(
        {c.line, screen_columns + 1, finding_kind::long_line,
         message_of(finding_kind::long_line, 0,
                    {std::to_string(length), std::to_string(screen_columns),
                     never_show(screen_columns + 1, length),
                     c.plain ? std::string()
                             : cut_in_characters(without_line_end(c.text), screen_columns)})});
    held_.back().display_column = chunks_.display_of_cut();
    held_.back().repair = broken_line(c);
  } else if (pieces_ > 1) {
    // Here `c` is the last piece. Form 2 is for one that holds nothing but the line end.
    held_.push_back(
        {c.line, screen_columns + 1, finding_kind::long_line,
         message_of(finding_kind::long_line, c.size == 1 && c.ends_line ? 2 : 1,
                    {std::to_string(length), std::to_string(pieces_), std::to_string(line_chars),
                     std::to_string(screen_columns), hidden_in_pieces()})});
    held_.back().display_column = chunks_.display_of_cut();
  }
}

std::vector<text_edit> row_judge::tabs_as_spaces(const chunk& c, const std::string& row) {
  // A line of printable ASCII and TABs that fills the row to its end: as
  // spaces, as the screen shows them, it is 80 bytes, which the wrap ends.
  if (c.star || c.column != 1 || c.zero_at != none ||
      !std::all_of(row.begin(), row.end(),
                   [](char b) { return b == '\t' || (b >= ' ' && b < 0x7F); })) {
    return {};
  }
  std::string spaced;
  // All bytes before a TAB are one column wide by now, so the size of `spaced` is the column
  // reached: after "ab" a TAB becomes 6 spaces, after 72 letters 8.
  for (const char b : row)
    spaced += b == '\t' ? std::string(8 - spaced.size() % 8, ' ') : std::string(1, b);
  return {replace_line(c, spaced)};
}

std::vector<text_edit> row_judge::broken_line(const chunk& c) {
  // A body line of printable ASCII, a column a byte: broken at its last
  // blank before column 80 that a word follows, so that the line after
  // begins with neither a blank nor a star.
  if (!c.plain || c.star || c.column != 1) return {};
  const std::string text = without_line_end(c.text);
  // Starts at the 80th byte, index 79, and stops before index 0, so the first part is never empty.
  // An empty text would make the start wrap round; the caller passes only lines longer than the
  // screen.
  for (std::size_t b = std::min(text.size(), screen_columns) - 1; b != 0; --b) {
    if (text[b] == ' ' && b + 1 < text.size() && text[b + 1] != ' ' && text[b + 1] != '*') {
      // Columns count from 1, so a blank at index 74 is the range from 75 to 76, and only that
      // blank gives way to the line feed. The rest may still be too long; fixed_text checks again
      // and can break it in a later round.
      return {{{c.line, b + 1}, {c.line, b + 2}, "\n"}};
    }
  }
  return {};
}

std::string row_judge::hidden_in_pieces() const {
  const auto& hidden = hidden_;
  if (hidden.empty()) return "";
  // Four entries stand for four or more, as check_line_length keeps no further ones, so the ranges
  // can no longer be listed one by one.
  if (hidden.size() > 3) {
    return ", so bytes " + std::to_string(screen_columns + 1) + " to " +
           std::to_string(line_chars) + " of every piece of " + std::to_string(line_chars) +
           " never show";
  }
  if (hidden.size() == 1) return ", so " + never_show(hidden[0].first, hidden[0].second);
  std::string text = ", so bytes ";
  for (std::size_t h = 0; h < hidden.size(); ++h) {
    // Puts "and" before the last range and commas between the others: "81 to 99 and 180 to 198". A
    // range of one byte is written as a single number.
    if (h != 0) text += h + 1 == hidden.size() ? " and " : ", ";
    text += std::to_string(hidden[h].first);
    if (hidden[h].second != hidden[h].first) text += " to " + std::to_string(hidden[h].second);
  }
  return text + " never show";
}

}  // namespace check_detail
