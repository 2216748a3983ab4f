// The PC enhanced keyboard: the scan codes of its keys, and the DOS form of
// a key press, which every host's key reading gives.
#ifndef ZELMAN_PC_KEYBOARD_H_
#define ZELMAN_PC_KEYBOARD_H_

#include <cstddef>

enum class pc_key {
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
};
constexpr int pc_key_count = static_cast<int>(pc_key::f12) + 1;

// Shift leaves the editing keys' codes unchanged.
struct pc_scan_codes {
  unsigned char plain, shift, ctrl, alt;
};
inline constexpr pc_scan_codes pc_key_codes[pc_key_count] = {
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

inline constexpr const pc_scan_codes& pc_codes(pc_key key) {
  return pc_key_codes[static_cast<int>(key)];
}

// The scan code of the key of an upper-case letter or a digit on the US
// layout; 0 for other characters.
inline constexpr unsigned char pc_letter_scan_code(unsigned char c) {
  constexpr unsigned char letters[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
  };
  if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<unsigned char>(c - '1' + 2);
  if (c == '0') return 0x0B;
  return 0;
}

// The code Alt gives with the main block key of `scan_code`; 0 for none.
// The digit row's codes move up to 78h; the letters' stay their own.
inline constexpr unsigned char pc_alt_code(unsigned char scan_code) {
  if (scan_code >= 0x02 && scan_code <= 0x0D) return static_cast<unsigned char>(scan_code + 0x76);
  if (scan_code == 0x0F) return 0xA5;  // Tab
  if (scan_code == 0x01 || scan_code == 0x0E || (scan_code >= 0x10 && scan_code <= 0x1C) ||
      (scan_code >= 0x1E && scan_code <= 0x29) || (scan_code >= 0x2B && scan_code <= 0x35)) {
    return scan_code;
  }
  return 0;
}

// Writes the DOS form of an ordinary key, its byte; returns its size.
inline std::size_t dos_plain_key(unsigned char dos[2], unsigned char byte) {
  dos[0] = byte;
  return 1;
}
// Writes the DOS form of an extended key, a zero byte and its scan code.
inline std::size_t dos_extended_key(unsigned char dos[2], unsigned char scan_code) {
  dos[0] = 0;
  dos[1] = scan_code;
  return 2;
}

#endif  // ZELMAN_PC_KEYBOARD_H_
