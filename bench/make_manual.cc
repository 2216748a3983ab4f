// Writes a benchmark manual of a given size to standard output.
//
//   make_manual BYTES crlf|lf > zelman.txt
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "manual_generator.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "crlf") != 0 && std::strcmp(argv[2], "lf") != 0)) {
    std::fprintf(stderr, "usage: make_manual BYTES crlf|lf\n");
    return 2;
  }
  manual_generator::generate(
      std::strtoull(argv[1], nullptr, 10), std::strcmp(argv[2], "crlf") == 0,
      [](const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); });
  return std::fflush(stdout) == 0 ? 0 : 1;
}
