// STACK.COM: runs a program as DOS runs a .COM in a small block of memory,
// with its stack pointer low in its segment. DOSBox always starts a .COM
// with the stack at FFFEh, so this loads the program by function 4B01h
// (load, do not run) and starts it itself with the stack where asked.
//
//   STACK [SP] PROGRAM [ARGUMENTS]        in the largest block there is
//   STACK [SP]:SIZE PROGRAM [ARGUMENTS]   in a block of SIZE paragraphs
//
// SP and SIZE are hex (STACK 5000 ZELMAN.COM key, STACK :6A0 ZELMAN.COM
// key); without SP the stack starts at the top of the block, as DOS puts
// it. With SIZE, a sentinel block of AAh bytes follows the program's block
// up to the end of its 64 KB segment (at least 4 KB): a program that
// writes past its block changes it. The status is the program's, or:
//   253  the sentinel's bytes changed
//   254  the sentinel's header (its memory control block) changed
//   255  the program could not be loaded as asked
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
// This program's stack while the other runs: DOS's own record of it is
// not to be trusted after a program that wrote past its memory.
std::uint32_t launch_stack;

constexpr std::uint16_t cannot_load = 255;
constexpr std::uint16_t header_changed = 254;
constexpr std::uint16_t bytes_changed = 253;
constexpr unsigned char sentinel_byte = 0xAA;
constexpr std::uint16_t segment_paragraphs = 0x1000;
constexpr std::uint16_t least_sentinel = 0x100;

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

// The registers of a DOS call, ES among them; false when DOS reports a
// failure (the carry flag).
struct dos_registers {
  std::uint16_t ax, bx, dx, es;
};

bool call_dos(dos_registers& r) {
  bool failed = false;
  asm volatile(
      "movw %%es, %%si\n\t"
      "movw %%di, %%es\n\t"
      "int $0x21\n\t"
      "movw %%si, %%es"
      : "=@ccc"(failed), "+a"(r.ax), "+b"(r.bx), "+d"(r.dx)
      : "D"(r.es)
      : "cx", "si", "memory");
  return !failed;
}

std::uint16_t this_segment() {
  std::uint16_t segment = 0;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

std::uint16_t far_word(std::uint16_t segment, std::uint32_t offset) {
  std::uint16_t word = 0;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(word) : "r"(segment), "r"(offset));
  return word;
}

unsigned char far_byte(std::uint16_t segment, std::uint32_t offset) {
  unsigned char byte = 0;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(byte) : "r"(segment), "r"(offset));
  return byte;
}

void set_far_word(std::uint16_t segment, std::uint32_t offset, std::uint16_t word) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%1)"
               :
               : "r"(segment), "r"(offset), "r"(word)
               : "memory");
}

// Fills `size` bytes from the start of a segment, or tells whether they
// all hold the byte.
void fill_segment(std::uint16_t segment, std::uint32_t size, unsigned char byte) {
  asm volatile(
      "movw %%es, %%dx\n\t"
      "movw %w2, %%es\n\t"
      "xorl %%edi, %%edi\n\t"
      "rep stosb\n\t"
      "movw %%dx, %%es"
      : "+c"(size)
      : "a"(byte), "r"(segment)
      : "edx", "edi", "memory");
}

bool segment_holds(std::uint16_t segment, std::uint32_t size, unsigned char byte) {
  bool equal = false;
  asm volatile(
      "movw %%es, %%dx\n\t"
      "movw %w3, %%es\n\t"
      "xorl %%edi, %%edi\n\t"
      "repe scasb\n\t"
      "movw %%dx, %%es"
      : "=@ccz"(equal), "+c"(size)
      : "a"(byte), "r"(segment)
      : "edx", "edi", "memory");
  return equal;
}

bool allocate(std::uint16_t paragraphs, std::uint16_t* segment) {
  dos_registers r{0x4800, paragraphs, 0, 0};
  if (!call_dos(r)) return false;
  *segment = r.ax;
  return true;
}

// The paragraphs of the largest free block.
std::uint16_t largest_free() {
  dos_registers r{0x4800, 0xFFFF, 0, 0};
  call_dos(r);
  return r.bx;
}

void release(std::uint16_t segment) {
  dos_registers r{0x4900, 0, 0, segment};
  call_dos(r);
}

void set_process(std::uint16_t psp) {
  dos_registers r{0x5000, psp, 0, 0};
  call_dos(r);
}

// Loads the program; its PSP, or zero.
std::uint16_t load() {
  dos_registers r{0x4B01, offset_of(&block), offset_of(path), this_segment()};
  return call_dos(r) ? block.cs : 0;
}

// The paragraphs of the block at `segment`, from its memory control block.
std::uint16_t block_size(std::uint16_t segment) {
  return far_word(static_cast<std::uint16_t>(segment - 1), 3);
}

// Undoes a load: the program's memory and its environment's freed, this
// program the current one again.
void unload(std::uint16_t child) {
  release(far_word(child, 0x2C));
  release(child);
  set_process(this_segment());
}

// Starts the loaded program as DOS starts a .COM: every segment register
// its PSP, AX zero. It becomes the current PSP and ends at child_ended
// here, as a program run by 4B00h returns to the one that ran it. Its
// status.
std::uint16_t run(std::uint16_t child, std::uint32_t stack) {
  std::uint16_t status = 0;
  std::uint32_t ip = block.ip;
  asm volatile(
      "pushl %%ebp\n\t"
      "movl %%esp, %[saved]\n\t"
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
      "child_ended:\n\t"
      "movw %%cs, %%ax\n\t"
      "movw %%ax, %%ds\n\t"
      "movw %%ax, %%es\n\t"
      "cli\n\t"
      "movw %%ax, %%ss\n\t"
      "movl %[saved], %%esp\n\t"
      "sti\n\t"
      "popl %%ebp\n\t"
      "movb $0x4d, %%ah\n\t"
      "int $0x21"
      : "=a"(status), "+b"(child), "+c"(stack), "+d"(ip), [saved] "=m"(launch_stack)
      :
      : "esi", "edi", "memory", "cc");
  return status & 0xFF;
}

// The top of a loaded program's block, as DOS puts the stack there: the
// word at its PSP's offset 2 is the segment past the block.
std::uint32_t top_of_block(std::uint16_t child) {
  const std::uint16_t paragraphs = static_cast<std::uint16_t>(far_word(child, 2) - child);
  return paragraphs >= segment_paragraphs ? 0xFFFE : paragraphs * 16u - 2;
}

// Runs the program in a block of `paragraphs` with the sentinel after it.
// DOS takes the program's environment from the first free block, then the
// program's block from the largest: the block left free before the
// sentinel is sized for both, from a first load that measures the
// environment.
std::uint16_t run_in_block(std::uint16_t paragraphs, bool stack_given, std::uint32_t stack) {
  std::uint16_t child = load();
  if (child == 0) return cannot_load;
  const std::uint16_t environment = far_word(child, 0x2C);
  const std::uint16_t environment_size = static_cast<std::uint16_t>(block_size(environment) + 1);
  unload(child);

  const std::uint16_t sentinel_size = paragraphs + least_sentinel + 2 <= segment_paragraphs
                                          ? static_cast<std::uint16_t>(0xFFE - paragraphs)
                                          : least_sentinel;
  std::uint16_t room = 0;
  std::uint16_t sentinel = 0;
  std::uint16_t rest = 0;
  if (!allocate(static_cast<std::uint16_t>(paragraphs + environment_size), &room)) {
    return cannot_load;
  }
  if (!allocate(sentinel_size, &sentinel)) return cannot_load;
  const bool rest_taken = allocate(largest_free(), &rest);
  release(room);
  fill_segment(sentinel, sentinel_size * 16u, sentinel_byte);
  unsigned char header[16];
  for (std::uint32_t i = 0; i < sizeof header; ++i)
    header[i] = far_byte(static_cast<std::uint16_t>(sentinel - 1), i);

  child = load();
  if (child == 0) return cannot_load;
  if (block_size(child) != paragraphs || far_word(child, 2) != sentinel - 1) {
    unload(child);
    return cannot_load;
  }
  if (!stack_given) {
    stack = top_of_block(child);
    set_far_word(child, stack, 0);
  }
  std::uint16_t status = run(child, stack);

  bool header_kept = true;
  for (std::uint32_t i = 0; i < sizeof header; ++i)
    header_kept = header_kept && far_byte(static_cast<std::uint16_t>(sentinel - 1), i) == header[i];
  if (!header_kept) return header_changed;
  if (!segment_holds(sentinel, sentinel_size * 16u, sentinel_byte)) status = bytes_changed;
  release(sentinel);
  if (rest_taken) release(rest);
  return status;
}

}  // namespace

extern "C" const unsigned char dos_command_tail[];

int main() {
  // This program's tail: the stack pointer, the block's size, the program,
  // and its tail, which is passed on as it stands, its first blank
  // included.
  const unsigned char* p = dos_command_tail + 1;
  const unsigned char* const end = p + dos_command_tail[0];
  while (p != end && is_blank(*p))
    ++p;
  const bool stack_given = p != end && hex_digit(*p) >= 0;
  std::uint32_t stack = 0;
  for (; p != end && hex_digit(*p) >= 0; ++p)
    stack = stack * 16 + static_cast<std::uint32_t>(hex_digit(*p));
  std::uint16_t paragraphs = 0;
  if (p != end && *p == ':') {
    for (++p; p != end && hex_digit(*p) >= 0; ++p)
      paragraphs = static_cast<std::uint16_t>(paragraphs * 16 + hex_digit(*p));
  }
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

  const std::uint16_t segment = this_segment();
  block = {0, offset_of(tail), segment, 0x5C, segment, 0x6C, segment, 0, 0, 0, 0};

  // A .COM is given all the memory there is: keep its own segment, so
  // that the program has memory to be loaded into.
  dos_registers r{0x4A00, segment_paragraphs, 0, segment};
  call_dos(r);
  if (paragraphs != 0) return run_in_block(paragraphs, stack_given, stack);
  const std::uint16_t child = load();
  if (child == 0) return cannot_load;
  return run(child, stack_given ? stack : top_of_block(child));
}
