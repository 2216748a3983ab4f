// STACK.COM: runs a program as DOS runs a .COM in a small block of memory,
// with its stack pointer low in its segment. DOSBox always starts a .COM
// with the stack at FFFEh, so this loads the program by function 4B01h
// (load, do not run) and starts it itself with the stack at the offset
// given. The program's exit status becomes this one's.
//
//   STACK SP PROGRAM [ARGUMENTS]     SP in hex: STACK 5000 ZELMAN.COM key
//
// Ends with status 255 when it cannot load the program.
#include <cstddef>
#include <cstdint>

namespace {

// The parameter block of function 4B01h: what the program gets, then what
// DOS fills in, the program's first stack and entry point.
struct __attribute__((packed)) load_block {
  std::uint16_t environment;  // zero: a copy of this program's
  std::uint16_t tail_offset, tail_segment;
  std::uint16_t fcb1_offset, fcb1_segment;
  std::uint16_t fcb2_offset, fcb2_segment;
  std::uint16_t sp, ss;
  std::uint16_t ip, cs;
};

load_block block;
char path[80];
// The program's command tail: its length, its text and a CR.
unsigned char tail[128];

std::uint16_t offset_of(const void* p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t';
}

int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

extern "C" const unsigned char dos_command_tail[];

int main() {
  // This program's tail: the stack pointer, the program, and its tail,
  // which is passed on as it stands, its first blank included.
  const unsigned char* p = dos_command_tail + 1;
  const unsigned char* const end = p + dos_command_tail[0];
  while (p != end && is_blank(*p))
    ++p;
  unsigned stack = 0;
  for (; p != end && hex_digit(*p) >= 0; ++p)
    stack = stack * 16 + static_cast<unsigned>(hex_digit(*p));
  while (p != end && is_blank(*p))
    ++p;
  std::size_t n = 0;
  for (; p != end && !is_blank(*p) && *p != '\r' && n + 1 < sizeof path; ++p)
    path[n++] = static_cast<char>(*p);
  path[n] = '\0';
  std::size_t size = 0;
  for (; p != end && *p != '\r' && size + 2 < sizeof tail; ++p)
    tail[1 + size++] = *p;
  tail[0] = static_cast<unsigned char>(size);
  tail[1 + size] = '\r';

  std::uint16_t segment = 0;
  asm("movw %%cs, %0" : "=r"(segment));
  block = {0, offset_of(tail), segment, 0x5C, segment, 0x6C, segment, 0, 0, 0, 0};

  // A .COM is given all the memory there is: keep its own segment, so
  // that the program has memory to be loaded into.
  std::uint16_t ax = 0x4A00;
  asm volatile("int $0x21" : "+a"(ax) : "b"(0x1000) : "memory", "cc");
  bool failed = false;
  ax = 0x4B01;
  asm volatile("int $0x21"
               : "=@ccc"(failed), "+a"(ax)
               : "b"(offset_of(&block)), "d"(offset_of(path))
               : "memory");
  if (failed) return 255;

  // The program's PSP is its code segment. It becomes the current PSP, and
  // it ends at child_ended here, as a program run by 4B00h returns to the
  // program that ran it. Its registers are as DOS starts a .COM: every
  // segment register the PSP, AX zero.
  const std::uint16_t child = block.cs;
  asm volatile(
      "movb $0x50, %%ah\n\t"
      "int $0x21\n\t"
      "movw %%bx, %%es\n\t"
      "movw $child_ended, %%es:0x0a\n\t"
      "movw %%cs, %%es:0x0c\n\t"
      "cli\n\t"
      "movw %%bx, %%ss\n\t"
      "movl %%ecx, %%esp\n\t"
      "sti\n\t"
      "movw %%bx, %%ds\n\t"
      "pushw %%bx\n\t"
      "pushw %%dx\n\t"
      "xorl %%eax, %%eax\n\t"
      "lretw\n"
      // DOS comes back here on this program's stack, as it was when the
      // program was loaded, with the program's status to be asked for.
      "child_ended:\n\t"
      "movb $0x4d, %%ah\n\t"
      "int $0x21\n\t"
      "movb $0x4c, %%ah\n\t"
      "int $0x21"
      :
      : "b"(child), "c"(stack), "d"(block.ip)
      : "memory");
  return 255;
}
