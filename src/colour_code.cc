// Reading colour codes, in bytes for a terminal and in UTF-16 for the
// Windows console.
#include "colour_code.h"

namespace {

template <typename Char>
bool is_parameter(Char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

// The parameters of a code that begins at `text`: where they end.
template <typename Char>
std::size_t parameters_end(const Char* text, std::size_t size) {
  std::size_t i = 2;
  while (i < size && is_parameter(text[i]))
    ++i;
  return i;
}

template <typename Char>
std::size_t code_size(const Char* text, std::size_t size) {
  if (size < 3 || text[0] != esc || text[1] != '[') return 0;
  const std::size_t end = parameters_end(text, size);
  return end < size && text[end] == 'm' ? end + 1 : 0;
}

}  // namespace

std::size_t colour_code_size(const unsigned char* text, std::size_t size) {
  return code_size(text, size);
}

std::size_t colour_code_size(const char16_t* text, std::size_t size) {
  return code_size(text, size);
}

bool colour_code_cut_short(const unsigned char* text, std::size_t size) {
  if (size == 1) return true;
  return text[1] == '[' && parameters_end(text, size) == size;
}
