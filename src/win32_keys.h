// The key events of the Windows console, and their DOS keyboard form.
#ifndef ZELMAN_WIN32_KEYS_H_
#define ZELMAN_WIN32_KEYS_H_

#include <cstddef>
#include <cstdint>

// The fields of a console key event that decide its DOS form, with the
// values the console gives them, so that the translation needs no Windows
// headers and is tested on every system.
struct win32_key_event {
  bool key_down = true;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;  // the key's place on the keyboard
  char16_t character = 0;       // what the key types, 0 for nothing
  std::uint32_t control_keys = 0;
};

// Bits of control_keys, and the virtual keys the translation names, as the
// console numbers them.
namespace win32_key {
constexpr std::uint32_t right_alt = 0x01;
constexpr std::uint32_t left_alt = 0x02;
constexpr std::uint32_t right_ctrl = 0x04;
constexpr std::uint32_t left_ctrl = 0x08;
constexpr std::uint32_t shift = 0x10;

constexpr std::uint16_t back = 0x08;
constexpr std::uint16_t tab = 0x09;
constexpr std::uint16_t enter = 0x0D;
constexpr std::uint16_t alt = 0x12;  // the Alt key itself
constexpr std::uint16_t escape = 0x1B;
constexpr std::uint16_t page_up = 0x21;
constexpr std::uint16_t page_down = 0x22;
constexpr std::uint16_t end = 0x23;
constexpr std::uint16_t home = 0x24;
constexpr std::uint16_t left = 0x25;
constexpr std::uint16_t up = 0x26;
constexpr std::uint16_t right = 0x27;
constexpr std::uint16_t down = 0x28;
constexpr std::uint16_t insert = 0x2D;
constexpr std::uint16_t del = 0x2E;
constexpr std::uint16_t f1 = 0x70;
constexpr std::uint16_t f12 = 0x7B;
}  // namespace win32_key

// The DOS form of one key event: one byte for a character, a zero byte and
// the PC scan code for an extended key. Returns how many bytes it wrote to
// `dos`: 0 for an event that is no key press of its own (a release, Shift
// or Ctrl alone, Alt with a keypad digit while a character is composed).
std::size_t translate_win32_key(const win32_key_event& event, unsigned char dos[2]);

// The key presses of a run of key events. A character beyond the basic
// plane, an emoji say, comes as two events, its UTF-16 halves: the first
// half is the key press, and the second, straight after it, none of its
// own. A half that comes alone is a key press too.
class win32_keyboard {
 public:
  // As translate_win32_key, for the next event of the run.
  std::size_t translate(const win32_key_event& event, unsigned char dos[2]);

 private:
  bool after_first_half_ = false;  // the last key down was a pair's first half
};

#endif  // ZELMAN_WIN32_KEYS_H_
