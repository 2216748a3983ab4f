// The lookup driver: key check, finding the manual, the scan, the sections.
#include "lookup.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "console.h"

const char no_key_text[] = "You must enter a search key.\n";
const char no_manual_text[] = "Cannot find Lumo manual at any of\n\n";

namespace {

// The keys are tested in the order given; the first that occurs anywhere in
// the keyword text chooses the heading.
bool heading_matches(const char* keywords, char* const* keys, int key_count) {
  const std::size_t size = std::strlen(keywords);
  for (int i = 0; i < key_count; ++i) {
    // Keyword texts are short: look for the key's first byte, then the rest.
    const char* const key = keys[i];
    const std::size_t key_size = std::strlen(key);
    if (key_size == 0) return true;
    if (key_size > size) continue;
    const char* const last = keywords + (size - key_size);
    for (const char* p = keywords; p <= last; ++p) {
      p = static_cast<const char*>(std::memchr(p, key[0], static_cast<std::size_t>(last - p) + 1));
      if (p == nullptr) break;
      if (std::memcmp(p + 1, key + 1, key_size - 1) == 0) return true;
    }
  }
  return false;
}

// How often a byte stands in English text: letters by their frequency, blanks
// and stars (every star line has one) most often; higher is more often.
int commonness(char c) {
  static const char letters[] = "zqxjkvbpygfwmucldrhsnioate";
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int i = 0; letters[i] != '\0'; ++i) {
    if (letters[i] == c) return i + 1;
  }
  if (c == ' ' || c == '\n' || c == '*') return 100;
  if (c >= '0' && c <= '9') return 13;  // as often as 'm'
  return 4;                             // other marks and bytes above 7Fh: as seldom as 'k'
}

// Writes to `bytes`, each once, one byte of each key, its seldomest in
// English, in both cases for a letter: a heading a key matches holds that
// byte of it after its first two characters, "* ". False when a key can
// match without one: an empty key, or one that begins with a star or a
// space, which can match those two characters.
bool key_bytes_to_find(char* const* keys, int key_count, char (&bytes)[257]) {
  bool seen[256] = {};
  std::size_t n = 0;
  const auto add = [&](char c) {
    const auto u = static_cast<unsigned char>(c);
    if (!seen[u]) bytes[n++] = c;
    seen[u] = true;
  };
  for (int i = 0; i < key_count; ++i) {
    const char* const key = keys[i];
    if (key[0] == '\0' || key[0] == '*' || key[0] == ' ') return false;
    char rarest = key[0];
    for (const char* p = key + 1; *p != '\0'; ++p) {
      if (commonness(*p) < commonness(rarest)) rarest = *p;
    }
    add(rarest);
    if (rarest >= 'A' && rarest <= 'Z') add(static_cast<char>(rarest - 'A' + 'a'));
  }
  bytes[n] = '\0';
  return true;
}

// Shows the section headed by `line`. Its box is shown from the line after
// the heading, which stands for both frame lines since the top one was
// taken by the scan. Returns false when the run must stop.
bool show_section(manual_reader& reader, console& con, line_buffer& line, line_buffer& after) {
  if (reader.read_line(after) == 0) return con.show_line(line);  // the manual's last line
  if (!con.show_line(after) || !con.show_line(line) || !con.show_line(after)) return false;
  // The next frame line, the top of the following box, ends the section and
  // is dropped unseen.
  while (reader.read_line(line) != 0 && !is_frame_line(line)) {
    if (!con.show_line(line)) return false;
  }
  return true;
}

// Shows every matching section to the end of the manual; false when the run
// must stop first.
bool scan(manual_reader& reader, console& con, char* const* keys, int key_count) {
  if (!heading_matches(frame_keyword_text, keys, key_count)) reader.pass_over_frames();
  // A star line that holds none of the bytes looked for matches no key.
  char key_bytes[257];
  if (key_bytes_to_find(keys, key_count, key_bytes)) reader.pass_over_star_lines_without(key_bytes);
  line_buffer line;
  line_buffer heading;
  while (reader.read_star_line(line)) {
    make_keyword_text(line, heading);
    if (heading_matches(heading, keys, key_count) && !show_section(reader, con, line, heading)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool open_manual(host& h, const char* root) {
  return open_manual_place(h, root) != nullptr;
}

const manual_place* open_manual_place(host& h, const char* root) {
  const manual_place* const place =
      std::find_if(std::begin(manual_places), std::end(manual_places), [&](const manual_place& p) {
        return h.open_manual_file(p.under_root ? root : current_directory, p.path);
      });
  return place != std::end(manual_places) ? place : nullptr;
}

int lookup_main(int argc, char** argv, host& h, const path_syntax& paths, manual_block block) {
  console con(h);
  if (argc < 2) {
    write_stderr_text(h, no_key_text);
    con.pause_for_key();
    return 1;
  }
  if (!open_manual(h, paths.root)) {
    write_stderr_text(h, no_manual_text);
    for (const manual_place& place : manual_places) {
      char shown[shown_place_size];
      show_place(place, paths.separator, true, shown);
      write_stderr_text(h, shown);
      write_stderr_text(h, "\n");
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
    finished = scan(reader, con, keys, key_count);
  }
  h.close_manual();
  finished = finished && con.pause_for_key();
  const bool flushed = con.flush();
  return finished && flushed ? 0 : 1;
}
