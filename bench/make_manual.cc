// Writes a benchmark manual of a given size to standard output.
//
//   make_manual BYTES crlf|lf [LAYOUT] > zelman.txt
//
// LAYOUT is one of sections (the default), bullets, stars, boxes, zeros,
// one_line, cr_only, stars_98, stars_99 and frames (manual_generator.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "manual_generator.h"

int main(int argc, char** argv) {
  using manual_generator::layout;
  const char* const names[] = {"sections", "bullets", "stars",    "boxes",    "zeros",
                               "one_line", "cr_only", "stars_98", "stars_99", "frames"};
  const int name_count = sizeof names / sizeof names[0];
  int kind = argc == 3 ? 0 : -1;
  for (int i = 0; argc == 4 && i != name_count; ++i) {
    if (std::strcmp(argv[3], names[i]) == 0) kind = i;
  }
  if (argc < 3 || kind < 0 ||
      (std::strcmp(argv[2], "crlf") != 0 && std::strcmp(argv[2], "lf") != 0)) {
    std::fprintf(stderr, "usage: make_manual BYTES crlf|lf [LAYOUT]\n");
    return 2;
  }
  manual_generator::generate(
      std::strtoull(argv[1], nullptr, 10), std::strcmp(argv[2], "crlf") == 0,
      [](const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); },
      static_cast<layout>(kind));
  return std::fflush(stdout) == 0 ? 0 : 1;
}
