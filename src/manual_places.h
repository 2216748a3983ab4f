// The manual's four places: the one table of them that zelman, zelman-check
// and the tests read, and how a host writes them.
#ifndef ZELMAN_MANUAL_PLACES_H_
#define ZELMAN_MANUAL_PLACES_H_

#include <cstddef>

// A place the manual is looked for at.
struct manual_place {
  bool under_root;   // relative to the root directory, else to the current one
  const char* path;  // its components, separated by '/'
};

// In the order they are tried.
inline constexpr manual_place manual_places[] = {
    {false, "zelman.txt"},
    {true, "zelman.txt"},
    {true, "zel/zelman.txt"},
    {true, "zelsrc/zelman.txt"},
};
inline constexpr int manual_place_count = 4;
static_assert(sizeof manual_places / sizeof manual_places[0] == manual_place_count);

// The current directory, for the places that are not under the root.
inline constexpr char current_directory[] = ".";

// How a host writes paths.
struct path_syntax {
  const char* root;  // the root directory the places under the root are taken from
  char separator;    // between a path's components as the host shows them
  // The characters a user may separate components with, separator among them.
  const char* separators;
  // How many bytes at the start of a path a user names stand for the
  // directory it is taken from ("/", "C:\\", a share), none for one taken
  // from the current directory; null where a lone separator is the only
  // such start.
  std::size_t (*root_size)(const char* path);
};

// The size of a shown place, its terminator included.
constexpr std::size_t shown_place_size = 24;

// `place` as a path written with `separator`, from the current directory
// ("./zelman.txt") or the root ("/zel/zelman.txt"); in upper case, as
// zelman shows it on DOS, when `upper_case` is set.
inline void show_place(const manual_place& place, char separator, bool upper_case,
                       char (&shown)[shown_place_size]) {
  std::size_t n = 0;
  if (!place.under_root) shown[n++] = '.';
  shown[n++] = separator;
  for (const char* p = place.path; *p != '\0' && n + 1 < shown_place_size; ++p) {
    char c = *p == '/' ? separator : *p;
    if (upper_case && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    shown[n++] = c;
  }
  shown[n] = '\0';
}

// The directory `dir` and a place's `path` joined into `out`, of `size`
// bytes, with `separator` between the components, for a host whose paths
// use `separator` rather than '/' (DOS, Windows); false when it does not
// fit. A directory that ends in a separator (the root) or in a drive's ':'
// (its own current directory) is followed by none.
inline bool join_place_path(const char* dir, const char* path, char separator, char* out,
                            std::size_t size) {
  std::size_t n = 0;
  for (; dir[n] != '\0'; ++n) {
    if (n + 1 >= size) return false;
    out[n] = dir[n];
  }
  if (n == 0 || (out[n - 1] != separator && out[n - 1] != '/' && out[n - 1] != ':')) {
    if (n + 1 >= size) return false;
    out[n++] = separator;
  }
  for (; *path != '\0'; ++path) {
    if (n + 1 >= size) return false;
    out[n++] = *path == '/' ? separator : *path;
  }
  out[n] = '\0';
  return true;
}

#endif  // ZELMAN_MANUAL_PLACES_H_
