// The command tail split into arguments by the program's rule.
#include "command_tail.h"

int split_command_tail(const char* tail, std::size_t size, char* words, char** args, int max_args) {
  int count = 0;
  char* word = words;  // where the argument in progress began
  char* end = words;   // and where it ends so far
  const auto finish = [&] {
    if (end == word || count == max_args) return;
    *end++ = '\0';
    args[count++] = word;
    word = end;
  };
  bool quoted = false;
  for (std::size_t i = 0; i < size && tail[i] != '\r'; ++i) {
    const char c = tail[i];
    if (c == '\\' && i + 1 < size && tail[i + 1] == '"') {
      *end++ = '"';
      ++i;
    } else if (c == '"') {
      finish();
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      finish();
    } else {
      *end++ = c;
    }
  }
  finish();
  return count;
}
