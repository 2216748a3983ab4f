// Translating xterm, VT220 and Linux console key sequences to DOS scan codes.
#include "terminal_keys.h"

#include "pc_keyboard.h"
#include "utf8.h"

namespace {

constexpr unsigned char esc = 0x1B;

// A sequence's key, when it names one.
struct decoded_key {
  bool known = false;
  pc_key key = pc_key::up;
};
constexpr decoded_key unknown{};
constexpr decoded_key known(pc_key key) {
  return decoded_key{true, key};
}
constexpr decoded_key function_key(unsigned n) {  // F1 is 0
  return known(static_cast<pc_key>(static_cast<unsigned>(pc_key::f1) + n));
}

bool is_final_byte(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}
bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// The key a final letter names: cursor keys in both CSI and SS3 forms, and
// F1 to F4 in the SS3 form (xterm also sends them as CSI with a modifier).
decoded_key letter_key(unsigned char final) {
  switch (final) {
    case 'A':
      return known(pc_key::up);
    case 'B':
      return known(pc_key::down);
    case 'C':
      return known(pc_key::right);
    case 'D':
      return known(pc_key::left);
    case 'H':
      return known(pc_key::home);
    case 'F':
      return known(pc_key::end);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return function_key(final - 'P');
    default:
      return unknown;
  }
}

// The key of a VT220 style "CSI number ~" sequence.
decoded_key tilde_key(unsigned number) {
  switch (number) {
    case 1:
    case 7:
      return known(pc_key::home);
    case 2:
      return known(pc_key::insert);
    case 3:
      return known(pc_key::del);
    case 4:
    case 8:
      return known(pc_key::end);
    case 5:
      return known(pc_key::page_up);
    case 6:
      return known(pc_key::page_down);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return function_key(number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return function_key(number - 17 + 5);
    case 23:
    case 24:
      return function_key(number - 23 + 10);
    default:
      return unknown;
  }
}

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4.
unsigned char scan_code(pc_key key, unsigned modifier) {
  const unsigned bits = modifier > 1 ? modifier - 1 : 0;
  const pc_scan_codes& c = pc_codes(key);
  if ((bits & 2U) != 0) return c.alt;
  if ((bits & 4U) != 0) return c.ctrl;
  if ((bits & 1U) != 0) return c.shift;
  return c.plain;
}

// Parameters of a sequence: "1;5" gives first 1 and second 5.
struct parameters {
  unsigned first = 0;
  unsigned second = 0;
};
parameters parse_parameters(const unsigned char* p, const unsigned char* end) {
  parameters result;
  unsigned* current = &result.first;
  for (; p != end; ++p) {
    if (is_digit(*p)) {
      if (*current < 1000) *current = *current * 10 + (*p - '0');
    } else if (*p == ';' && current == &result.first) {
      current = &result.second;
    } else {
      return parameters{0, 0};
    }
  }
  return result;
}

// Decodes an escape sequence to a key, with its modifier parameter.
decoded_key decode_sequence(const unsigned char* bytes, std::size_t size, unsigned* modifier) {
  *modifier = 1;
  if (size < 3) return unknown;
  const unsigned char introducer = bytes[1];
  const unsigned char final = bytes[size - 1];
  if (introducer == '[' && bytes[2] == '[' && size == 4) {
    // The Linux console's F1 to F5: ESC [ [ A to E.
    return final >= 'A' && final <= 'E' ? function_key(final - 'A') : unknown;
  }
  if (introducer != '[' && introducer != 'O') return unknown;
  const parameters params = parse_parameters(bytes + 2, bytes + size - 1);
  if (final == '~') {
    if (introducer != '[') return unknown;
    if (params.second != 0) *modifier = params.second;
    return tilde_key(params.first);
  }
  // "CSI 1 ; 5 A" gives the modifier second; some terminals send "SS3 5 P".
  *modifier = params.second != 0 ? params.second : (params.first != 0 ? params.first : 1);
  return letter_key(final);
}

// The size of the escape sequence at `bytes` (ESC and '[' or 'O'), or 0
// while it is still coming. A byte that cannot go on a sequence ends it
// before that byte, which begins the next key press.
std::size_t sequence_size(const unsigned char* bytes, std::size_t size) {
  if (size < 3) return 0;
  if (bytes[1] == '[' && bytes[2] == '[') {
    return size == 3 ? 0 : 4;  // the Linux console's function keys: ESC [ [ letter
  }
  for (std::size_t i = 2; i < size; ++i) {
    if (is_final_byte(bytes[i])) return i + 1;
    if (bytes[i] < 0x20 || bytes[i] > 0x3F) return i;
  }
  return 0;
}

}  // namespace

std::size_t key_press_size(const unsigned char* bytes, std::size_t size) {
  if (size == 0) return 0;
  const unsigned char lead = bytes[0];
  if (lead != esc) {
    // A character is one press; a broken one ends where it breaks.
    const utf8_character c = read_utf8(bytes, size);
    return c.kind == utf8_character::form::cut_short ? 0 : c.size;
  }
  if (size == 1) return 0;  // Esc alone, or the start of a sequence
  if (bytes[1] == esc) {
    // Alt with a cursor or function key; Esc twice is Alt-Esc.
    if (size == 2) return 0;
    if (bytes[2] != '[' && bytes[2] != 'O') return 2;
    const std::size_t rest = sequence_size(bytes + 1, size - 1);
    return rest == 0 ? 0 : rest + 1;
  }
  if (bytes[1] == '[' || bytes[1] == 'O') return sequence_size(bytes, size);
  const std::size_t rest = key_press_size(bytes + 1, size - 1);  // Alt and a key
  return rest == 0 ? 0 : rest + 1;
}

std::size_t translate_key_press(const unsigned char* bytes, std::size_t size,
                                unsigned char dos[2]) {
  if (size == 0) return dos_plain_key(dos, esc);
  // Ctrl-@ sends a zero byte; the DOS keyboard gives it as 0 and 03h.
  if (bytes[0] == 0) return dos_extended_key(dos, 0x03);
  // A UTF-8 character is one key, known by its lead byte.
  if (bytes[0] != esc || size == 1) return dos_plain_key(dos, bytes[0]);
  if (size == 3 && bytes[1] == '[' && bytes[2] == 'Z')
    return dos_extended_key(dos, 0x0F);  // Shift-Tab
  unsigned modifier = 1;
  if (bytes[1] == esc) {
    // Esc before a whole sequence is that key with Alt; Esc twice, Alt-Esc.
    if (size == 2) return dos_extended_key(dos, 0x01);
    const decoded_key alt = decode_sequence(bytes + 1, size - 1, &modifier);
    return alt.known ? dos_extended_key(dos, pc_codes(alt.key).alt) : dos_plain_key(dos, esc);
  }
  if (size == 2) {
    // Esc before a letter or a digit is Alt with it.
    unsigned char c = bytes[1];
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    const unsigned char code = pc_alt_code(pc_letter_scan_code(c));
    if (code != 0) return dos_extended_key(dos, code);
  }
  const decoded_key key = decode_sequence(bytes, size, &modifier);
  return key.known ? dos_extended_key(dos, scan_code(key.key, modifier)) : dos_plain_key(dos, esc);
}
