// SCREEN.COM: writes the text screen as it stands, B800:0000 to B800:0F9F
// (a character and its attribute for each cell of 25 rows of 80), to
// standard output, for a test to read after a run.

int main() {
  unsigned short ax = 0x4000;
  // DS points at the screen for the one write, and is put back after it.
  asm volatile(
      "movw %%ds, %%si\n\t"
      "movw $0xB800, %%di\n\t"
      "movw %%di, %%ds\n\t"
      "int $0x21\n\t"
      "movw %%si, %%ds"
      : "+a"(ax)
      : "b"(1), "c"(4000), "d"(0)
      : "si", "di", "memory");
  return ax == 4000 ? 0 : 1;
}
