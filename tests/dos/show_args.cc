// ARGS.COM: writes each argument the DOS host gives main, one a line in
// brackets, to standard output: the command tail as the program splits it.
#include <cstring>

#include "host.h"

namespace {

void write_out(const char* text, unsigned short size) {
  unsigned short ax = 0x4000;
  asm volatile("int $0x21"
               : "+a"(ax)
               : "b"(1), "c"(size),
                 "d"(static_cast<unsigned short>(reinterpret_cast<unsigned>(text)))
               : "memory");
}

}  // namespace

int main(int argc, char** argv) {
  system_arguments(argc, argv);
  for (int i = 1; i < argc; ++i) {
    write_out("[", 1);
    write_out(argv[i], static_cast<unsigned short>(std::strlen(argv[i])));
    write_out("]\r\n", 3);
  }
  return 0;
}
