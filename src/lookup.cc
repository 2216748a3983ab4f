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

// Writes to `bytes` every byte at which one of the keys can begin in a
// keyword text past its first two characters, "* " (a key's first byte, in
// both cases for a letter), each once. False when a key can match without
// one: an empty key, or one that begins with a star or a space.
bool key_first_bytes(char* const* keys, int key_count, char (&bytes)[257]) {
  bool seen[256] = {};
  std::size_t n = 0;
  const auto add = [&](char c) {
    const auto u = static_cast<unsigned char>(c);
    if (!seen[u]) bytes[n++] = c;
    seen[u] = true;
  };
  for (int i = 0; i < key_count; ++i) {
    const char first = keys[i][0];
    if (first == '\0' || first == '*' || first == ' ') return false;
    add(first);
    if (first >= 'A' && first <= 'Z') add(static_cast<char>(first - 'A' + 'a'));
  }
  bytes[n] = '\0';
  return true;
}

// Shows the section headed by `line`. Its box is shown from the line after
// the heading, which stands for both frame lines since the top one was
// taken by the scan. Returns false when the run must stop.
bool show_section(manual_reader& reader, console& con, line_buffer& line, line_buffer& after) {
  if (!reader.read_line(after)) return con.show_line(line);  // the manual's last line
  if (!con.show_line(after) || !con.show_line(line) || !con.show_line(after)) return false;
  // The next frame line, the top of the following box, ends the section and
  // is dropped unseen.
  while (reader.read_line(line) && !is_frame_line(line)) {
    if (!con.show_line(line)) return false;
  }
  return true;
}

// Shows every matching section to the end of the manual; false when the run
// must stop first.
bool scan(manual_reader& reader, console& con, char* const* keys, int key_count) {
  if (!heading_matches(frame_keyword_text, keys, key_count)) reader.pass_over_frames();
  // A heading no key can begin in needs no closer look.
  char first_bytes[257];
  if (key_first_bytes(keys, key_count, first_bytes))
    reader.pass_over_star_lines_without(first_bytes);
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

int lookup_main(int argc, char** argv, host& h, const char* root, manual_block block) {
  console con(h);
  if (argc < 2) {
    write_stderr_text(h, no_key_text);
    con.pause_for_key();
    return 1;
  }
  if (!open_manual(h, root)) {
    write_stderr_text(h, no_manual_text);
    for (const manual_place& place : manual_places) {
      write_stderr_text(h, place.shown);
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
