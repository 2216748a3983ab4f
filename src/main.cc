// The program's entry point on every host.
#include "host.h"
#include "lookup.h"

int main(int argc, char** argv) {
  return lookup_main(argc, argv, system_host(), root_directory, system_manual_block());
}
