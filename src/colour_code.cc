// Reading colour codes, in bytes for a terminal and in UTF-16 for the
// Windows console.
#include "colour_code.h"

namespace {

// What the next parameter of a colour code must be.
enum class expecting {
  attribute,    // a colour or an attribute, or 38 or 48 for a colour of more
  colour_form,  // after 38 or 48: 5 for a numbered colour, 2 for one of red, green and blue
  colour_number,
  red,
  green,
  blue,
};

// No parameter that is valid anywhere reaches this, so larger numbers need
// not be told apart; it keeps a long run of digits from overflowing.
constexpr unsigned too_large = 256;

bool sets_attribute_or_colour(unsigned p) {
  return p <= 9 || (p >= 21 && p <= 49 && p != 26) || (p >= 90 && p <= 97) ||
         (p >= 100 && p <= 107);
}

bool valid(expecting e, unsigned p) {
  switch (e) {
    case expecting::attribute:
      return sets_attribute_or_colour(p);
    case expecting::colour_form:
      return p == 5 || p == 2;
    default:
      return p < too_large;
  }
}

expecting after(expecting e, unsigned p) {
  switch (e) {
    case expecting::attribute:
      return p == 38 || p == 48 ? expecting::colour_form : expecting::attribute;
    case expecting::colour_form:
      return p == 5 ? expecting::colour_number : expecting::red;
    case expecting::red:
      return expecting::green;
    case expecting::green:
      return expecting::blue;
    default:
      return expecting::attribute;
  }
}

// Whether the digits read so far, of value `p`, can still begin a
// parameter valid where `e` stands; a leading zero changes no value.
bool can_become_valid(expecting e, unsigned p, bool digits) {
  if (!digits) return true;
  for (unsigned x = 0; x < too_large; ++x) {
    unsigned prefix = x;
    while (prefix > p)
      prefix /= 10;
    if (prefix == p && valid(e, x)) return true;
  }
  return false;
}

struct reading {
  std::size_t size;  // of the whole colour code, or 0
  bool cut_short;    // the text ended where it could still have been one
};

template <typename Char>
reading read_code(const Char* text, std::size_t size) {
  if (size == 0 || text[0] != esc) return {0, false};
  if (size == 1) return {0, true};
  if (text[1] != '[') return {0, false};
  expecting e = expecting::attribute;
  unsigned p = 0;
  bool digits = false;
  for (std::size_t i = 2; i < size; ++i) {
    const Char c = text[i];
    if (c >= '0' && c <= '9') {
      p = p * 10 + static_cast<unsigned>(c - '0');
      if (p > too_large) p = too_large;
      digits = true;
      continue;
    }
    if (c != ';' && c != 'm') return {0, false};
    if (!valid(e, p)) return {0, false};
    e = after(e, p);
    p = 0;
    digits = false;
    if (c == 'm') return {e == expecting::attribute ? i + 1 : 0, false};
  }
  return {0, can_become_valid(e, p, digits)};
}

}  // namespace

std::size_t colour_code_size(const unsigned char* text, std::size_t size) {
  return read_code(text, size).size;
}

std::size_t colour_code_size(const char16_t* text, std::size_t size) {
  return read_code(text, size).size;
}

bool colour_code_cut_short(const unsigned char* text, std::size_t size) {
  return read_code(text, size).cut_short;
}

std::size_t without_cut_colour_code(const unsigned char* text, std::size_t size) {
  // A code the end broke off runs to the end, and holds no other Esc.
  for (std::size_t i = size; i-- > 0;) {
    if (text[i] == esc) return colour_code_cut_short(text + i, size - i) ? i : size;
  }
  return size;
}
