// The lookup driver: key check, finding the manual, the scan, the sections.
#include "lookup.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "console.h"
#include "utf8.h"

const char no_key_text[] = "You must enter a search key.\n";
const char no_manual_text[] = "Cannot find Lumo manual at any of\n\n";

namespace {

// Whether a key's other form, a code page's bytes, found `size` bytes at
// `at` of the keyword text, stands there: bytes of a UTF-8 character are
// that character's, so that 84h, an `a` with two dots in code page 437,
// never finds the second byte of the capital one in UTF-8 (C3 84).
bool form_stands_at(const char* keywords, std::size_t keywords_size, const char* at,
                    std::size_t size) {
  return !in_utf8_character(reinterpret_cast<const unsigned char*>(keywords), keywords_size,
                            static_cast<std::size_t>(at - keywords), size);
}

// The keys are tested in the order given; the first that occurs anywhere in
// the `size` bytes of the keyword text chooses the heading. Keys from
// `first_form` on are other forms of the keys before them. Keyword texts
// are short: each place of a key's first byte is tried in turn, and a key
// is compared only as far as it agrees, so its length is never needed.
bool heading_matches(const char* keywords, std::size_t size, char* const* keys, int key_count,
                     int first_form) {
  const char* const end = keywords + size;
  for (int i = 0; i < key_count; ++i) {
    const char* const key = keys[i];
    if (key[0] == '\0') return true;
    for (const char* p = keywords; (p = static_cast<const char*>(std::memchr(
                                        p, key[0], static_cast<std::size_t>(end - p)))) != nullptr;
         ++p) {
      // The keyword text's terminator differs from every byte of a key, so
      // the comparison stops there at the latest.
      std::size_t n = 1;
      while (key[n] != '\0' && p[n] == key[n])
        ++n;
      if (key[n] == '\0' && (i < first_form || form_stands_at(keywords, size, p, n))) return true;
    }
  }
  return false;
}

// Whether every heading a key matches holds the key after its first two
// characters, "* ": not when a key is empty, or begins with a star or a
// space, and so can match those two.
bool keys_lie_past_the_star(char* const* keys, int key_count) {
  for (int i = 0; i < key_count; ++i) {
    if (keys[i][0] == '\0' || keys[i][0] == '*' || keys[i][0] == ' ') return false;
  }
  return true;
}

// Shows the section headed by `line`. Its box is shown from the line after
// the heading, which stands for both frame lines since the top one was
// taken by the scan. Returns false when the run must stop.
bool show_section(manual_reader& reader, console& con, line_buffer& line, line_buffer& after) {
  if (reader.read_line(after) == 0) return con.show_line(line);  // the manual's last line
  if (!con.show_line(after) || !con.show_line(line) || !con.show_line(after)) return false;
  // The next frame line, the top of the following box, ends the section and
  // is dropped unseen. Most lines are plain text, which goes from the
  // reader's block to the console's as it stands.
  for (;;) {
    std::size_t size = 0;
    // In a file, the plain lines the reader's block holds together go as one
    // copy, up to the page's end.
    if (const std::size_t room = con.plain_run_room(); room != 0) {
      std::size_t lines = 0;
      if (const char* const run = reader.take_plain_run(size, lines, room, screen_columns)) {
        if (!con.show_plain_run(run, size, lines)) return false;
        continue;
      }
    }
    if (const char* const plain = reader.take_plain_line(size)) {
      // A line end follows the text, where a frame line's stars stop.
      if (plain[0] == '*' && is_frame_line(plain)) return true;
      if (!con.show_plain_line(plain, size)) return false;
    } else if (reader.read_line(line) == 0 || is_frame_line(line)) {
      return true;
    } else if (!con.show_line(line)) {
      return false;
    }
  }
}

// Shows every matching section to the end of the manual; false when the run
// must stop first.
bool scan(manual_reader& reader, console& con, char* const* keys, int key_count, int first_form) {
  if (!heading_matches(frame_keyword_text, sizeof frame_keyword_text - 1, keys, key_count,
                       first_form)) {
    reader.pass_over_frames();
  }
  // The keyword text is the line upper-cased, so a star line in which no key
  // occurs, letter case aside, matches none.
  const bool past_star = keys_lie_past_the_star(keys, key_count);
  const key_filter filter(keys, past_star ? key_count : 0);
  if (past_star) reader.pass_over_star_lines_without(filter);
  line_buffer line;
  // The keyword text of `line`; once it has matched, its buffer takes the
  // line after the heading.
  line_buffer keywords;
  while (reader.read_star_line(line)) {
    const std::size_t size = make_keyword_text(line, keywords);
    if (heading_matches(keywords, size, keys, key_count, first_form) &&
        !show_section(reader, con, line, keywords)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool open_manual(manual_source& source, const char* root) {
  return open_manual_place(source, root) != nullptr;
}

const manual_place* open_manual_place(manual_source& source, const char* root) {
  const manual_place* const place =
      std::find_if(std::begin(manual_places), std::end(manual_places), [&](const manual_place& p) {
        return source.open_manual_file(p.under_root ? root : current_directory, p.path);
      });
  return place != std::end(manual_places) ? place : nullptr;
}

int lookup_main(int argc, char** argv, host& h, const path_syntax& paths, manual_block block,
                int first_form) {
  console con(h);
  if (argc < 2) {
    con.write_message(no_key_text);
    con.pause_for_key();
    return 1;
  }
  if (!open_manual(h, paths.root)) {
    con.write_message(no_manual_text);
    for (const manual_place& place : manual_places) {
      char shown[shown_place_size];
      show_place(place, paths.separator, true, shown);
      con.write_message(shown);
      con.write_message("\n");
    }
    con.pause_for_key();
    return 1;
  }
  char* const* const keys = argv + 1;
  const int key_count = argc - 1;
  for (int i = 0; i < key_count; ++i)
    upcase_in_place(keys[i]);

  bool finished = false;
  {
    manual_reader reader(h, block);
    // Counted from the first key, as the keys are.
    finished = scan(reader, con, keys, key_count, first_form - 1);
  }
  h.close_manual();
  finished = finished && con.pause_for_key();
  const bool flushed = con.flush();
  return finished && flushed ? 0 : 1;
}
