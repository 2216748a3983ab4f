// Where zelman-check finds the example manual installed with it, and the
// words it adds about the place under the root, as this system has them.
#ifndef ZELMAN_EXAMPLE_MANUAL_H_
#define ZELMAN_EXAMPLE_MANUAL_H_

#include <string>

// The running program's own file as a full path, "" where the system does
// not tell it; defined by the host (host_posix.cc, host_win32.cc).
std::string system_program_path();

// The path `from_program` names from the folder of the program file
// `program`, its "." and ".." parts taken out; "" where `program` is "".
std::string path_from_program(const std::string& program, const std::string& from_program);

// The example manual where the install put it beside this program, found
// from the program's own file wherever the install was made; "" where no
// file is there.
std::string installed_example_manual();

// Said after the place under the root that every directory shares: how
// one creates its folder here, "" where that needs saying nothing.
extern const char root_folder_note[];

#endif  // ZELMAN_EXAMPLE_MANUAL_H_
