// What a DOS program of the project needs of a C library and of the C++
// runtime: the string functions the code calls (the compiler may call
// memcpy and memset of itself too), and the deletion a class with a virtual
// destructor refers to.
#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t size) {
  void* const result = to;
  asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
  return result;
}

void* memset(void* to, int byte, std::size_t size) {
  void* const result = to;
  asm volatile("rep stosb" : "+D"(to), "+c"(size) : "a"(byte) : "memory");
  return result;
}

int memcmp(const void* a, const void* b, std::size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; size != 0; --size, ++x, ++y) {
    if (*x != *y) return *x - *y;
  }
  return 0;
}

void* memchr(const void* text, int byte, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(text);
  const auto c = static_cast<unsigned char>(byte);
  for (; size != 0; --size, ++p) {
    if (*p == c) return const_cast<unsigned char*>(p);
  }
  return nullptr;
}

std::size_t strlen(const char* text) {
  const char* p = text;
  while (*p != '\0')
    ++p;
  return static_cast<std::size_t>(p - text);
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

// A virtual destructor's deleting form refers to the sized one, which
// comes with the plain one; nothing is ever allocated, so nothing is ever
// deleted.
// NOLINTBEGIN(cert-dcl54-cpp): there is no operator new to match.
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}
// NOLINTEND(cert-dcl54-cpp)
