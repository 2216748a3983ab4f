// Translating Windows console key events to the DOS keyboard's bytes.
#include "win32_keys.h"

#include "cp437.h"
#include "pc_keyboard.h"

namespace {

// The PC key of a cursor, editing or function key; false for other keys.
// The console tells the grey keys from the keypad's by a flag that not
// every console sets; both give the same codes on the PC.
bool pc_key_of(std::uint16_t virtual_key, pc_key* key) {
  switch (virtual_key) {
    case win32_key::up:
      *key = pc_key::up;
      return true;
    case win32_key::down:
      *key = pc_key::down;
      return true;
    case win32_key::left:
      *key = pc_key::left;
      return true;
    case win32_key::right:
      *key = pc_key::right;
      return true;
    case win32_key::home:
      *key = pc_key::home;
      return true;
    case win32_key::end:
      *key = pc_key::end;
      return true;
    case win32_key::page_up:
      *key = pc_key::page_up;
      return true;
    case win32_key::page_down:
      *key = pc_key::page_down;
      return true;
    case win32_key::insert:
      *key = pc_key::insert;
      return true;
    case win32_key::del:
      *key = pc_key::del;
      return true;
    default:
      break;
  }
  if (virtual_key < win32_key::f1 || virtual_key > win32_key::f12) return false;
  *key = static_cast<pc_key>(static_cast<int>(pc_key::f1) + (virtual_key - win32_key::f1));
  return true;
}

}  // namespace

std::size_t translate_win32_key(const win32_key_event& event, unsigned char dos[2]) {
  if (!event.key_down) {
    // A character composed on the keypad with Alt held arrives as Alt's
    // release.
    return event.virtual_key == win32_key::alt && event.character != 0
               ? dos_plain_key(dos, cp437_byte(event.character))
               : 0;
  }
  const std::uint32_t state = event.control_keys;
  bool alt = (state & (win32_key::left_alt | win32_key::right_alt)) != 0;
  bool ctrl = (state & (win32_key::left_ctrl | win32_key::right_ctrl)) != 0;
  const bool shift = (state & win32_key::shift) != 0;
  // AltGr comes as Ctrl and Alt together; the character it types is the key.
  if (alt && ctrl && event.character >= 0x20) alt = ctrl = false;

  pc_key key = pc_key::up;
  if (pc_key_of(event.virtual_key, &key)) {
    const pc_scan_codes& codes = pc_codes(key);
    return dos_extended_key(dos, alt     ? codes.alt
                                 : ctrl  ? codes.ctrl
                                 : shift ? codes.shift
                                         : codes.plain);
  }
  switch (event.virtual_key) {
    case win32_key::tab:
      if (alt) return dos_extended_key(dos, 0xA5);
      if (ctrl) return dos_extended_key(dos, 0x94);
      return shift ? dos_extended_key(dos, 0x0F) : dos_plain_key(dos, '\t');
    case win32_key::escape:
      // Some consoles give Esc no character.
      return alt ? dos_extended_key(dos, 0x01) : dos_plain_key(dos, 0x1B);
    case win32_key::back:
      if (alt) return dos_extended_key(dos, 0x0E);
      return dos_plain_key(dos, ctrl ? 0x7F : 0x08);
    case win32_key::enter:
      if (alt) return dos_extended_key(dos, 0x1C);
      return dos_plain_key(dos, ctrl ? 0x0A : 0x0D);
    default:
      break;
  }
  if (alt) {
    unsigned char scan_code = static_cast<unsigned char>(event.scan_code);
    if (scan_code == 0 || event.scan_code > 0xFF)
      scan_code = pc_letter_scan_code(static_cast<unsigned char>(event.virtual_key));
    const unsigned char code = pc_alt_code(scan_code);
    if (code != 0) return dos_extended_key(dos, code);
    // Alt with a keypad digit composes a character, given at Alt's release.
    return event.character == 0 ? 0 : dos_plain_key(dos, cp437_byte(event.character));
  }
  if (ctrl && event.character == 0) {
    // Ctrl-@ is the PC's 0,03h; a console that gives Ctrl with a letter but
    // no character still means the control character.
    if (event.virtual_key == '2') return dos_extended_key(dos, 0x03);
    if (event.virtual_key >= 'A' && event.virtual_key <= 'Z') {
      return dos_plain_key(dos, static_cast<unsigned char>(event.virtual_key - 'A' + 1));
    }
  }
  return event.character == 0 ? 0 : dos_plain_key(dos, cp437_byte(event.character));
}

std::size_t win32_keyboard::translate(const win32_key_event& event, unsigned char dos[2]) {
  // Only a key down moves on: each half may come with a release of its
  // own, and the halves of one character stand next to each other.
  if (event.key_down) {
    const char16_t c = event.character;
    const bool second_half = after_first_half_ && c >= 0xDC00 && c <= 0xDFFF;
    after_first_half_ = c >= 0xD800 && c <= 0xDBFF;
    if (second_half) return 0;
  }
  return translate_win32_key(event, dos);
}
