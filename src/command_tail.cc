// Taking a command tail apart by the program's own rule.
#include "command_tail.h"

std::size_t split_command_tail(char* tail, char** args, std::size_t room) {
  std::size_t count = 0;
  char* out = tail;     // where the next byte of an argument goes
  char* begun = tail;   // where the argument in progress begins
  bool quoted = false;  // inside a stretch opened by a double quote
  // Every byte written stands for at least one byte read, and a terminator
  // for the blank or quote that ended its argument, so `out` never passes
  // the byte being read.
  const auto end_argument = [&] {
    if (out == begun) return;
    *out++ = '\0';
    if (count < room) args[count] = begun;
    ++count;
    begun = out;
  };
  for (const char* in = tail;; ++in) {
    const char c = *in;
    if (c == '\0') break;
    if (c == '\\' && in[1] == '"') {
      *out++ = '"';
      ++in;
    } else if (c == '"') {
      end_argument();
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      end_argument();
    } else {
      *out++ = c;
    }
  }
  end_argument();
  return count;
}
