// The program's own rule for taking a command tail apart into arguments,
// for the systems that hand a program its command line whole.
#ifndef ZELMAN_COMMAND_TAIL_H_
#define ZELMAN_COMMAND_TAIL_H_

#include <cstddef>

// Splits the zero-terminated `tail` in place into arguments: at spaces and
// tabs, a run of them one separator; a double quote opens a stretch in which
// spaces and tabs belong to the argument, and the next one closes it; every
// double quote also ends the argument in progress; a backslash directly
// before a double quote stands for a literal double quote; no argument is
// ever empty, and nothing is expanded. Each argument is left zero-terminated
// in `tail` (none is longer than the text it came from) and the first
// `room` of them are pointed to from `args`. Returns how many there are.
std::size_t split_command_tail(char* tail, char** args, std::size_t room);

#endif  // ZELMAN_COMMAND_TAIL_H_
