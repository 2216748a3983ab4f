// TICKS.COM: writes the BIOS clock's count of ticks since midnight (18.2 a
// second) to standard output, so that a batch can time the program it runs
// between two of them in the emulated machine's own time.
#include <cstdint>

int main() {
  std::uint16_t high = 0;
  std::uint16_t low = 0;
  std::uint16_t ax = 0x0000;
  asm volatile("int $0x1a" : "+a"(ax), "=c"(high), "=d"(low) : : "memory");
  std::uint32_t ticks = (static_cast<std::uint32_t>(high) << 16) | low;
  char text[16];
  char* p = text + sizeof text;
  *--p = '\n';
  *--p = '\r';
  do {
    *--p = static_cast<char>('0' + ticks % 10);
    ticks /= 10;
  } while (ticks != 0);
  const auto size = static_cast<std::uint16_t>(text + sizeof text - p);
  std::uint16_t write = 0x4000;
  asm volatile("int $0x21"
               : "+a"(write)
               : "b"(1), "c"(size),
                 "d"(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p)))
               : "memory");
  return 0;
}
