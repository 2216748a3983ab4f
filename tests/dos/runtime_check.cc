// RUNTIME.COM: holds the DOS runtime's string functions to what the C
// library's do, on buffers whose lengths and places test each edge of the
// string instructions (nothing to do, a word and its tail, the byte sought
// first or last, a difference's sign). Writes a line for each case that
// fails and ends with status 1 then.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

int failures = 0;

void write_out(const char* text) {
  std::uint16_t ax = 0x4000;
  asm volatile("int $0x21"
               : "+a"(ax)
               : "b"(1), "c"(static_cast<std::uint16_t>(std::strlen(text))),
                 "d"(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(text)))
               : "memory");
}

void check(bool ok, const char* what) {
  if (ok) return;
  ++failures;
  write_out("FAIL ");
  write_out(what);
  write_out("\r\n");
}

// A buffer of bytes 1, 2, 3 and so on, with guard bytes around it.
struct guarded {
  unsigned char bytes[40];
  guarded() {
    for (std::size_t i = 0; i != sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(i + 1);
  }
};

void check_copies() {
  // Every length up to twice a word and a tail, at every offset in a word.
  for (std::size_t offset = 0; offset != 4; ++offset) {
    for (std::size_t size = 0; size != 12; ++size) {
      guarded from;
      unsigned char to[40] = {};
      void* const got = std::memcpy(to + 8 + offset, from.bytes + offset, size);
      bool ok = got == to + 8 + offset;
      for (std::size_t i = 0; i != sizeof to; ++i) {
        const bool inside = i >= 8 + offset && i < 8 + offset + size;
        ok = ok && to[i] == (inside ? from.bytes[i - 8] : 0);
      }
      check(ok, "memcpy copies exactly its bytes");

      unsigned char filled[40] = {};
      void* const set = std::memset(filled + 8 + offset, 0xA5, size);
      ok = set == filled + 8 + offset;
      for (std::size_t i = 0; i != sizeof filled; ++i) {
        const bool inside = i >= 8 + offset && i < 8 + offset + size;
        ok = ok && filled[i] == (inside ? 0xA5 : 0);
      }
      check(ok, "memset fills exactly its bytes");
    }
  }
}

void check_searches() {
  // Bytes, not a text: a search may stop at the last of them.
  const unsigned char text[] = {'a', 'b', 'c', 'a', 'b', 'c', 0x80, 'z'};
  check(std::memchr(text, 'a', 0) == nullptr, "memchr in no bytes finds nothing");
  check(std::memchr(text, 'a', 6) == text, "memchr finds the first byte");
  check(std::memchr(text + 1, 'a', 5) == text + 3, "memchr finds a later byte");
  check(std::memchr(text, 'z', 8) == text + 7, "memchr finds the last byte");
  check(std::memchr(text, 'z', 7) == nullptr, "memchr stops at its size");
  check(std::memchr(text, 0x80, 8) == text + 6, "memchr finds a byte above 7Fh");
  check(std::memchr(text, 'a' + 0x100, 6) == text, "memchr takes its byte as unsigned char");

  check(std::strlen("") == 0, "strlen of an empty text");
  check(std::strlen("abc") == 3, "strlen of a text");
  check(std::strlen("abc\x80z") == 5, "strlen counts bytes above 7Fh");

  const char abc[] = "abc";
  const char abd[] = "abd";
  const char b[] = "b";
  const char high[] = "\x80";
  check(std::memcmp(abc, "xyz", 0) == 0, "memcmp of no bytes");
  check(std::memcmp(abc, "abc", 3) == 0, "memcmp of equal bytes");
  check(std::memcmp(abc, abd, 2) == 0, "memcmp stops at its size");
  check(std::memcmp(abc, abd, 3) < 0, "memcmp of a smaller last byte");
  check(std::memcmp(b, "a", 1) > 0, "memcmp of a greater first byte");
  check(std::memcmp(high, "a", 1) > 0, "memcmp compares bytes as unsigned");

  check(std::strspn("***x", "*") == 3, "strspn counts the run");
  check(std::strspn("x**", "*") == 0, "strspn of no run");
  check(std::strspn("**", "*") == 2, "strspn stops at the end");
  check(std::strspn("ab ba!", "ab ") == 5, "strspn of several accepted bytes");
}

}  // namespace

int main() {
  check_copies();
  check_searches();
  if (failures == 0) write_out("all passed\r\n");
  return failures == 0 ? 0 : 1;
}
