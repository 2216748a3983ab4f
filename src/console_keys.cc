// Translating Windows console key events to the DOS keyboard's bytes.
#include "console_keys.h"

#include "pc_keyboard.h"

namespace {

// Code page 437's characters 80h to FFh.
constexpr char16_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::size_t plain(unsigned char dos[2], unsigned char byte) {
  dos[0] = byte;
  return 1;
}
std::size_t extended(unsigned char dos[2], unsigned char scan_code) {
  dos[0] = 0;
  dos[1] = scan_code;
  return 2;
}

// The PC key of a cursor, editing or function key; false for other keys.
// The console tells the grey keys from the keypad's by a flag that not
// every console sets; both give the same codes on the PC.
bool pc_key_of(std::uint16_t virtual_key, pc_key* key) {
  switch (virtual_key) {
    case console_key::up:
      *key = pc_key::up;
      return true;
    case console_key::down:
      *key = pc_key::down;
      return true;
    case console_key::left:
      *key = pc_key::left;
      return true;
    case console_key::right:
      *key = pc_key::right;
      return true;
    case console_key::home:
      *key = pc_key::home;
      return true;
    case console_key::end:
      *key = pc_key::end;
      return true;
    case console_key::page_up:
      *key = pc_key::page_up;
      return true;
    case console_key::page_down:
      *key = pc_key::page_down;
      return true;
    case console_key::insert:
      *key = pc_key::insert;
      return true;
    case console_key::del:
      *key = pc_key::del;
      return true;
    default:
      break;
  }
  if (virtual_key < console_key::f1 || virtual_key > console_key::f12) return false;
  *key = static_cast<pc_key>(static_cast<int>(pc_key::f1) + (virtual_key - console_key::f1));
  return true;
}

// The scan code of a letter or digit key on the PC's US layout, for a
// console that gives Alt with a key but not the key's scan code.
unsigned char us_scan_code(std::uint16_t virtual_key) {
  constexpr unsigned char letters[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
  };
  if (virtual_key >= 'A' && virtual_key <= 'Z') return letters[virtual_key - 'A'];
  if (virtual_key >= '1' && virtual_key <= '9')
    return static_cast<unsigned char>(virtual_key - '1' + 2);
  if (virtual_key == '0') return 0x0B;
  return 0;
}

// The code Alt gives with the main block key at `scan_code`; 0 for none.
unsigned char alt_code(unsigned char scan_code) {
  if (scan_code >= 0x02 && scan_code <= 0x0D) return static_cast<unsigned char>(scan_code + 0x76);
  if (scan_code == 0x0F) return 0xA5;  // Tab
  if (scan_code == 0x01 || scan_code == 0x0E || (scan_code >= 0x10 && scan_code <= 0x1C) ||
      (scan_code >= 0x1E && scan_code <= 0x29) || (scan_code >= 0x2B && scan_code <= 0x35)) {
    return scan_code;
  }
  return 0;
}

}  // namespace

unsigned char cp437_byte(char16_t character) {
  if (character < 0x80) return static_cast<unsigned char>(character);
  for (unsigned i = 0; i < 128; ++i) {
    if (cp437_high[i] == character) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

std::size_t translate_console_key(const console_key_event& event, unsigned char dos[2]) {
  if (!event.key_down) {
    // A character composed on the keypad with Alt held arrives as Alt's
    // release.
    return event.virtual_key == console_key::alt && event.character != 0
               ? plain(dos, cp437_byte(event.character))
               : 0;
  }
  const std::uint32_t state = event.control_keys;
  bool alt = (state & (console_key::left_alt | console_key::right_alt)) != 0;
  bool ctrl = (state & (console_key::left_ctrl | console_key::right_ctrl)) != 0;
  const bool shift = (state & console_key::shift) != 0;
  // AltGr comes as Ctrl and Alt together; the character it types is the key.
  if (alt && ctrl && event.character >= 0x20) alt = ctrl = false;

  pc_key key = pc_key::up;
  if (pc_key_of(event.virtual_key, &key)) {
    const pc_scan_codes& codes = pc_codes(key);
    return extended(dos, alt ? codes.alt : ctrl ? codes.ctrl : shift ? codes.shift : codes.plain);
  }
  switch (event.virtual_key) {
    case console_key::tab:
      if (alt) return extended(dos, 0xA5);
      if (ctrl) return extended(dos, 0x94);
      return shift ? extended(dos, 0x0F) : plain(dos, '\t');
    case console_key::escape:
      // Some consoles give Esc no character.
      return alt ? extended(dos, 0x01) : plain(dos, 0x1B);
    case console_key::back:
      if (alt) return extended(dos, 0x0E);
      return plain(dos, ctrl ? 0x7F : 0x08);
    case console_key::enter:
      if (alt) return extended(dos, 0x1C);
      return plain(dos, ctrl ? 0x0A : 0x0D);
    default:
      break;
  }
  if (alt) {
    unsigned char scan_code = static_cast<unsigned char>(event.scan_code);
    if (scan_code == 0 || event.scan_code > 0xFF) scan_code = us_scan_code(event.virtual_key);
    const unsigned char code = alt_code(scan_code);
    if (code != 0) return extended(dos, code);
    // Alt with a keypad digit composes a character, given at Alt's release.
    return event.character == 0 ? 0 : plain(dos, cp437_byte(event.character));
  }
  if (ctrl && event.character == 0) {
    // Ctrl-@ is the PC's 0,03h; a console that gives Ctrl with a letter but
    // no character still means the control character.
    if (event.virtual_key == '2') return extended(dos, 0x03);
    if (event.virtual_key >= 'A' && event.virtual_key <= 'Z') {
      return plain(dos, static_cast<unsigned char>(event.virtual_key - 'A' + 1));
    }
  }
  return event.character == 0 ? 0 : plain(dos, cp437_byte(event.character));
}
