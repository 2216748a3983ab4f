// What a DOS program of the project needs of a C library and of the C++
// runtime: the string functions the code calls (the compiler calls memcpy
// and memset of itself too), and the few entry points a class with a
// virtual destructor refers to.
#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t size) {
  void* const result = to;
  asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
  return result;
}

void* memmove(void* to, const void* from, std::size_t size) {
  auto* t = static_cast<unsigned char*>(to);
  const auto* f = static_cast<const unsigned char*>(from);
  if (t <= f || t >= f + size) return memcpy(to, from, size);
  while (size-- != 0)
    t[size] = f[size];
  return to;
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

char* strchr(const char* text, int byte) {
  const char c = static_cast<char>(byte);
  for (;; ++text) {
    if (*text == c) return const_cast<char*>(text);
    if (*text == '\0') return nullptr;
  }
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

char* strstr(const char* text, const char* part) {
  const std::size_t size = strlen(part);
  for (; *text != '\0' || size == 0; ++text) {
    if (memcmp(text, part, size) == 0) return const_cast<char*>(text);
    if (*text == '\0') break;
  }
  return nullptr;
}

// Called only if a pure virtual function were called: end the run.
void __cxa_pure_virtual() {
  asm volatile("int $0x21" : : "a"(0x4CFF));
  __builtin_unreachable();
}

}  // extern "C"

// A virtual destructor's deleting form refers to these; nothing is ever
// allocated, so nothing is ever deleted.
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}
