// The arguments of a DOS program: its command tail, split by the program's
// rule, handed to main by the start-up.
#include "command_tail.h"

namespace {

constexpr unsigned tail_max = 127;

// The program's name, for argv[0]; DOS gives none before version 3.
char program_name[] = "ZELMAN";
char words[tail_max + 1];

}  // namespace

extern "C" {

char* dos_argv[max_tail_arguments + 2];

// `tail` is the command tail in the PSP at 80h: its length, then its text.
int dos_arguments(const unsigned char* tail) {
  unsigned size = tail[0];
  if (size > tail_max) size = tail_max;
  dos_argv[0] = program_name;
  const int count = split_command_tail(reinterpret_cast<const char*>(tail + 1), size, words,
                                       dos_argv + 1, max_tail_arguments);
  dos_argv[count + 1] = nullptr;
  return count + 1;
}

}  // extern "C"
