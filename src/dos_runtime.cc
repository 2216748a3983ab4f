// What a DOS program of the project needs of a C library and of the C++
// runtime: the string functions the code calls (the compiler may call
// memcpy and memset of itself too), and the deletion a class with a virtual
// destructor refers to.
#include <cstddef>
#include <new>

extern "C" {

// The searches and copies are the 386's string instructions, which repeat
// in the processor itself: several times faster than a loop over single
// bytes, on a 386 as under DOSBox. Copies and fills go four bytes a step.
// A .COM has ES equal to DS, as the instructions want.

void* memcpy(void* to, const void* from, std::size_t size) {
  void* const result = to;
  std::size_t words = size / 4;
  std::size_t rest = size % 4;
  asm volatile(
      "rep movsl\n\t"
      "movl %[rest], %%ecx\n\t"
      "rep movsb"
      : "+D"(to), "+S"(from), "+c"(words)
      : [rest] "r"(rest)
      : "memory");
  return result;
}

void* memset(void* to, int byte, std::size_t size) {
  void* const result = to;
  const std::size_t bytes = static_cast<unsigned char>(byte) * 0x01010101u;
  std::size_t words = size / 4;
  std::size_t rest = size % 4;
  asm volatile(
      "rep stosl\n\t"
      "movl %[rest], %%ecx\n\t"
      "rep stosb"
      : "+D"(to), "+c"(words)
      : "a"(bytes), [rest] "r"(rest)
      : "memory");
  return result;
}

int memcmp(const void* a, const void* b, std::size_t size) {
  if (size == 0) return 0;
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  bool equal = false;
  asm("repe cmpsb" : "=@ccz"(equal), "+S"(x), "+D"(y), "+c"(size) : : "memory");
  // Each pointer has passed the byte that differs.
  return equal ? 0 : x[-1] - y[-1];
}

void* memchr(const void* text, int byte, std::size_t size) {
  if (size == 0) return nullptr;
  const auto* p = static_cast<const unsigned char*>(text);
  bool found = false;
  asm("repne scasb" : "=@ccz"(found), "+D"(p), "+c"(size) : "a"(byte) : "memory");
  // The pointer has passed the byte found.
  return found ? const_cast<unsigned char*>(p - 1) : nullptr;
}

std::size_t strlen(const char* text) {
  const char* p = text;
  std::size_t left = static_cast<std::size_t>(-1);
  asm("repne scasb" : "+D"(p), "+c"(left) : "a"(0) : "memory");
  // The count went down once for each byte, the zero included.
  return ~left - 1;
}

std::size_t strspn(const char* text, const char* accept) {
  std::size_t n = 0;
  for (; text[n] != '\0'; ++n) {
    const char* a = accept;
    while (*a != '\0' && *a != text[n])
      ++a;
    if (*a == '\0') break;
  }
  return n;
}

}  // extern "C"

// DOS gives no memory beyond the segment: the one request there is, the
// key filter's for more keys than the command tail can hold, gets none.
// A virtual destructor's deleting form refers to the sized deletion, which
// comes with the plain one; nothing is ever allocated, so nothing is ever
// deleted.
void* operator new(std::size_t, const std::nothrow_t&) noexcept {
  return nullptr;
}
// NOLINTBEGIN(cert-dcl54-cpp): the only operator new takes no size to match.
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}
// NOLINTEND(cert-dcl54-cpp)
