// The program's entry point on every host.
#include "host.h"
#include "lookup.h"

int main(int argc, char** argv) {
  system_arguments(argc, argv);
  // The keys as typed; add_key_forms puts their other forms after them.
  const int first_form = argc;
  add_key_forms(argc, argv);
  return lookup_main(argc, argv, system_host(), system_paths, system_manual_block(), first_form);
}
