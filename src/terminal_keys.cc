// Translating xterm, VT220 and Linux console key sequences to DOS scan codes.
#include "terminal_keys.h"

namespace {

constexpr unsigned char esc = 0x1B;

enum key_name {
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  del,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  key_name_count,
  unknown = key_name_count,
};

// The scan codes of the PC enhanced keyboard: alone, with Shift, with Ctrl
// and with Alt. Shift leaves the editing keys' codes unchanged.
struct scan_codes {
  unsigned char plain, shift, ctrl, alt;
};
constexpr scan_codes codes[key_name_count] = {
    {0x48, 0x48, 0x8D, 0x98},  // up
    {0x50, 0x50, 0x91, 0xA0},  // down
    {0x4B, 0x4B, 0x73, 0x9B},  // left
    {0x4D, 0x4D, 0x74, 0x9D},  // right
    {0x47, 0x47, 0x77, 0x97},  // home
    {0x4F, 0x4F, 0x75, 0x9F},  // end
    {0x49, 0x49, 0x84, 0x99},  // page up
    {0x51, 0x51, 0x76, 0xA1},  // page down
    {0x52, 0x52, 0x92, 0xA2},  // insert
    {0x53, 0x53, 0x93, 0xA3},  // delete
    {0x3B, 0x54, 0x5E, 0x68},  // f1
    {0x3C, 0x55, 0x5F, 0x69},  // f2
    {0x3D, 0x56, 0x60, 0x6A},  // f3
    {0x3E, 0x57, 0x61, 0x6B},  // f4
    {0x3F, 0x58, 0x62, 0x6C},  // f5
    {0x40, 0x59, 0x63, 0x6D},  // f6
    {0x41, 0x5A, 0x64, 0x6E},  // f7
    {0x42, 0x5B, 0x65, 0x6F},  // f8
    {0x43, 0x5C, 0x66, 0x70},  // f9
    {0x44, 0x5D, 0x67, 0x71},  // f10
    {0x85, 0x87, 0x89, 0x8B},  // f11
    {0x86, 0x88, 0x8A, 0x8C},  // f12
};

bool is_final_byte(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}
bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// How many bytes a UTF-8 character with this lead byte has; 1 for others.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// The key a final letter names: cursor keys in both CSI and SS3 forms, and
// F1 to F4 in the SS3 form (xterm also sends them as CSI with a modifier).
key_name letter_key(unsigned char final) {
  switch (final) {
    case 'A':
      return up;
    case 'B':
      return down;
    case 'C':
      return right;
    case 'D':
      return left;
    case 'H':
      return home;
    case 'F':
      return end;
    case 'P':
      return f1;
    case 'Q':
      return f2;
    case 'R':
      return f3;
    case 'S':
      return f4;
    default:
      return unknown;
  }
}

// The key of a VT220 style "CSI number ~" sequence.
key_name tilde_key(unsigned number) {
  switch (number) {
    case 1:
    case 7:
      return home;
    case 2:
      return insert;
    case 3:
      return del;
    case 4:
    case 8:
      return end;
    case 5:
      return page_up;
    case 6:
      return page_down;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<key_name>(f1 + (number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<key_name>(f6 + (number - 17));
    case 23:
      return f11;
    case 24:
      return f12;
    default:
      return unknown;
  }
}

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4.
unsigned char scan_code(key_name key, unsigned modifier) {
  const unsigned bits = modifier > 1 ? modifier - 1 : 0;
  const scan_codes& c = codes[key];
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
key_name decode_sequence(const unsigned char* bytes, std::size_t size, unsigned* modifier) {
  *modifier = 1;
  if (size < 3) return unknown;
  const unsigned char introducer = bytes[1];
  const unsigned char final = bytes[size - 1];
  if (introducer == '[' && bytes[2] == '[' && size == 4) {
    // The Linux console's F1 to F5: ESC [ [ A to E.
    return final >= 'A' && final <= 'E' ? static_cast<key_name>(f1 + (final - 'A')) : unknown;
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

std::size_t plain(unsigned char dos[2], unsigned char key) {
  dos[0] = key;
  return 1;
}
std::size_t extended(unsigned char dos[2], unsigned char scan_code) {
  dos[0] = 0;
  dos[1] = scan_code;
  return 2;
}

}  // namespace

std::size_t key_press_size(const unsigned char* bytes, std::size_t size) {
  if (size == 0) return 0;
  const unsigned char lead = bytes[0];
  if (lead != esc) {
    const std::size_t want = utf8_length(lead);
    for (std::size_t i = 1; i < want && i < size; ++i) {
      if ((bytes[i] & 0xC0) != 0x80) return i;  // broken: take what came
    }
    return size >= want ? want : 0;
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
  if (size == 0) return plain(dos, esc);
  // Ctrl-@ sends a zero byte; the DOS keyboard gives it as 0 and 03h.
  if (bytes[0] == 0) return extended(dos, 0x03);
  // A UTF-8 character is one key, known by its lead byte.
  if (bytes[0] != esc || size == 1) return plain(dos, bytes[0]);
  if (size == 3 && bytes[1] == '[' && bytes[2] == 'Z') return extended(dos, 0x0F);  // Shift-Tab
  unsigned modifier = 1;
  if (bytes[1] == esc) {
    // Esc before a whole sequence is that key with Alt; Esc twice, Alt-Esc.
    if (size == 2) return extended(dos, 0x01);
    const key_name key = decode_sequence(bytes + 1, size - 1, &modifier);
    return key == unknown ? plain(dos, esc) : extended(dos, codes[key].alt);
  }
  const key_name key = decode_sequence(bytes, size, &modifier);
  return key == unknown ? plain(dos, esc) : extended(dos, scan_code(key, modifier));
}
