// The program's own splitting of a command tail into arguments, for the
// hosts that receive the command line as one text.
#ifndef ZELMAN_COMMAND_TAIL_H_
#define ZELMAN_COMMAND_TAIL_H_

#include <cstddef>

// The most arguments a DOS command tail of 127 bytes can hold.
constexpr int max_tail_arguments = 64;

// Splits the `size` bytes of `tail` (up to a CR, if one comes first) at
// spaces and tabs, a run of them one separator. A double quote opens a
// stretch in which spaces and tabs belong to the argument, and the next one
// closes it; a double quote also ends the argument in progress; a backslash
// directly before a double quote stands for a literal double quote. No
// argument is empty. The arguments are written, each ending in a zero, to
// `words` (room for `size` + 1 bytes), and pointed to from `args`, at most
// `max_args` of them; returns how many.
int split_command_tail(const char* tail, std::size_t size, char* words, char** args, int max_args);

#endif  // ZELMAN_COMMAND_TAIL_H_
