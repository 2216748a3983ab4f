// KEYS.COM: places keys in the BIOS keyboard buffer, as if typed, for the
// program run after it. Each argument is one key as four hex digits: the
// scan code, then the character (1C0D is Enter, 5100 Page Down). Returns 1
// when an argument is no key or the buffer is full. With no argument, it
// tells whether the keys were all taken: 1 when one is still waiting, and
// then takes what waits, so that the next program finds the buffer empty.
#include "host.h"

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Stores a key by int 16h function 05h; false when the buffer is full.
bool store_key(unsigned short key) {
  unsigned short ax = 0x0500;
  asm volatile("int $0x16" : "+a"(ax) : "c"(key) : "memory");
  return (ax & 0xFF) == 0;
}

// Whether a key waits in the buffer (int 16h function 01h clears the zero
// flag), leaving it there.
bool key_waiting() {
  bool none = false;
  unsigned short ax = 0x0100;  // the key, if one waits
  asm volatile("int $0x16" : "=@ccz"(none), "+a"(ax) : : "memory");
  return !none;
}

// Takes the key that waits (int 16h function 00h).
void take_key() {
  unsigned short ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "memory");
}

}  // namespace

int main(int argc, char** argv) {
  system_arguments(argc, argv);
  if (argc == 1) {
    if (!key_waiting()) return 0;
    while (key_waiting())
      take_key();
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    unsigned key = 0;
    int digits = 0;
    for (const char* p = argv[i]; *p != '\0'; ++p, ++digits) {
      const int d = hex_digit(*p);
      if (d < 0) return 1;
      key = key * 16 + static_cast<unsigned>(d);
    }
    if (digits != 4 || !store_key(static_cast<unsigned short>(key))) return 1;
  }
  return 0;
}
