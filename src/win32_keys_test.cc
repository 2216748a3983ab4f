// Tests of the translation of Windows console key events to the DOS form.
#include "win32_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cp437.h"

namespace {

// The two bytes expected for an extended key: extended(0x94) is 00 94. The zero byte is built from
// a count and a character, since the literal "\0" would be read as an empty C string and leave one
// byte.
std::string extended(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

constexpr std::uint32_t shift = win32_key::shift;
constexpr std::uint32_t ctrl = win32_key::left_ctrl;
constexpr std::uint32_t alt = win32_key::left_alt;
// The console reports AltGr as right Alt with left Ctrl, bits 01h and 08h. Together they must type
// the key's character, @ on Q, where right Alt alone turns x into the extended code 2Dh.
constexpr std::uint32_t alt_gr = win32_key::right_alt | win32_key::left_ctrl;

struct key_case {
  const char* name;
  win32_key_event event;
  std::string dos;  // empty: no key press
};

// key_down is not set, since a new event starts as a press. A character that comes without a key
// has 0 for both codes, as in down(0, 0, 0x00E9).
win32_key_event down(std::uint16_t virtual_key, std::uint16_t scan_code, char16_t character,
                     std::uint32_t control_keys = 0) {
  win32_key_event event;
  event.virtual_key = virtual_key;
  event.scan_code = scan_code;
  event.character = character;
  event.control_keys = control_keys;
  return event;
}

// Works on its own copy, so the press passed in stays a press and a run can hold both high and
// up(high).
win32_key_event up(win32_key_event event) {
  event.key_down = false;
  return event;
}

// The events are those a console gives for the key, as seen under wine and
// as Windows documents them.
TEST(win32_keys, translates_to_the_dos_keyboard) {
  // Each event is translated by itself, so the order of the rows is free. Rows for one key tell
  // the modifiers apart: page down gives 51h alone or with Shift, 76h with Ctrl and A1h with Alt.
  // Alt-x must give 2Dh even with scan code 0, so the event's scan code cannot be its only source.
  // Of the releases, only that of Alt with a character gives a byte.
  const std::vector<key_case> cases = {
      {"letter", down('Q', 0x10, u'q'), "q"},
      {"shifted letter", down('Q', 0x10, u'Q', shift), "Q"},
      {"digit", down('1', 0x02, u'1'), "1"},
      {"keypad digit", down(0x61, 0x4F, u'1'), "1"},
      {"enter", down(win32_key::enter, 0x1C, u'\r'), "\r"},
      {"ctrl-enter", down(win32_key::enter, 0x1C, u'\n', ctrl), "\n"},
      {"alt-enter", down(win32_key::enter, 0x1C, u'\r', alt), extended(0x1C)},
      {"tab", down(win32_key::tab, 0x0F, u'\t'), "\t"},
      {"shift-tab", down(win32_key::tab, 0x0F, u'\t', shift), extended(0x0F)},
      {"ctrl-tab", down(win32_key::tab, 0x0F, 0, ctrl), extended(0x94)},
      {"backspace", down(win32_key::back, 0x0E, u'\b'), "\b"},
      {"ctrl-backspace", down(win32_key::back, 0x0E, 0x7F, ctrl), "\x7f"},
      {"alt-backspace", down(win32_key::back, 0x0E, u'\b', alt), extended(0x0E)},
      {"esc with its character", down(win32_key::escape, 0x01, 0x1B), "\x1b"},
      {"esc without one", down(win32_key::escape, 0x01, 0), "\x1b"},
      {"alt-esc", down(win32_key::escape, 0x01, 0x1B, alt), extended(0x01)},
      {"ctrl-c", down('C', 0x2E, 0x03, ctrl), "\x03"},
      {"ctrl-a without a character", down('A', 0x1E, 0, ctrl), "\x01"},
      {"ctrl-@", down('2', 0x03, 0, ctrl | shift), extended(0x03)},
      {"up", down(win32_key::up, 0x48, 0), extended(0x48)},
      {"down, keypad", down(win32_key::down, 0x50, 0), extended(0x50)},
      {"left", down(win32_key::left, 0x4B, 0), extended(0x4B)},
      {"right", down(win32_key::right, 0x4D, 0), extended(0x4D)},
      {"home", down(win32_key::home, 0x47, 0), extended(0x47)},
      {"end", down(win32_key::end, 0x4F, 0), extended(0x4F)},
      {"page up", down(win32_key::page_up, 0x49, 0), extended(0x49)},
      {"page down", down(win32_key::page_down, 0x51, 0), extended(0x51)},
      {"insert", down(win32_key::insert, 0x52, 0), extended(0x52)},
      {"delete", down(win32_key::del, 0x53, 0), extended(0x53)},
      {"shift-page down", down(win32_key::page_down, 0x51, 0, shift), extended(0x51)},
      {"ctrl-page down", down(win32_key::page_down, 0x51, 0, ctrl), extended(0x76)},
      {"alt-page down", down(win32_key::page_down, 0x51, 0, alt), extended(0xA1)},
      {"ctrl-up", down(win32_key::up, 0x48, 0, ctrl), extended(0x8D)},
      {"alt-up", down(win32_key::up, 0x48, 0, alt), extended(0x98)},
      {"right ctrl-left", down(win32_key::left, 0x4B, 0, win32_key::right_ctrl), extended(0x73)},
      {"f1", down(win32_key::f1, 0x3B, 0), extended(0x3B)},
      {"f10", down(0x79, 0x44, 0), extended(0x44)},
      {"f11", down(0x7A, 0x57, 0), extended(0x85)},
      {"f12", down(win32_key::f12, 0x58, 0), extended(0x86)},
      {"shift-f1", down(win32_key::f1, 0x3B, 0, shift), extended(0x54)},
      {"ctrl-f10", down(0x79, 0x44, 0, ctrl), extended(0x67)},
      {"alt-f10", down(0x79, 0x44, 0, alt), extended(0x71)},
      {"alt-f12", down(win32_key::f12, 0x58, 0, alt), extended(0x8C)},
      {"alt-x", down('X', 0x2D, u'x', alt), extended(0x2D)},
      {"right alt-x", down('X', 0x2D, u'x', win32_key::right_alt), extended(0x2D)},
      {"alt-q", down('Q', 0x10, u'q', alt), extended(0x10)},
      {"alt-x without a scan code", down('X', 0, u'x', alt), extended(0x2D)},
      {"alt-1", down('1', 0x02, u'1', alt), extended(0x78)},
      {"alt-0", down('0', 0x0B, u'0', alt), extended(0x81)},
      {"alt-=", down(0xBB, 0x0D, u'=', alt), extended(0x83)},
      {"alt-tab", down(win32_key::tab, 0x0F, 0, alt), extended(0xA5)},
      {"alt-/", down(0xBF, 0x35, u'/', alt), extended(0x35)},
      {"altgr-q types @", down('Q', 0x10, u'@', alt_gr), "@"},
      {"e acute", down(0, 0, 0x00E9), "\x82"},
      {"box bar", down(0, 0, 0x2502), "\xb3"},
      {"no-break space", down(0, 0, 0x00A0), "\xff"},
      {"euro sign, not in code page 437", down(0, 0, 0x20AC), "?"},
      {"half of a surrogate pair", down(0, 0, 0xD83D), "?"},
      {"shift alone", down(0x10, 0x2A, 0, shift), ""},
      {"ctrl alone", down(0x11, 0x1D, 0, ctrl), ""},
      {"alt alone", down(win32_key::alt, 0x38, 0, alt), ""},
      {"caps lock", down(0x14, 0x3A, 0), ""},
      {"no key and no character", down(0, 0, 0), ""},
      {"alt with a keypad digit, composing", down(0x61, 0x4F, 0, alt), ""},
      {"release of a letter", up(down('Q', 0x10, u'q')), ""},
      {"release of page down", up(down(win32_key::page_down, 0x51, 0)), ""},
      {"alt released with a composed character", up(down(win32_key::alt, 0x38, 0x00E9)), "\x82"},
  };
  for (const key_case& c : cases) {
    // EEh is in no expected answer, so a byte that is counted but not written fails the
    // comparison.
    unsigned char dos[2] = {0xEE, 0xEE};
    const std::size_t size = translate_win32_key(c.event, dos);
    // The size is passed along because an extended key starts with a zero byte, which would end a
    // C string at once. With size 0 the string is empty whatever the array holds.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dos), size), c.dos) << c.name;
  }
}

// Asks cp437_byte directly, with no key event around it, so that a wrong table entry shows apart
// from a wrong translation.
TEST(win32_keys, characters_beyond_ascii_give_their_code_page_437_byte) {
  // The first of each row of sixteen, so that a shifted table shows, and
  // the characters a manual's boxes are drawn with.
  const std::vector<std::pair<char16_t, unsigned>> cases = {
      {0x00C7, 0x80}, {0x00C9, 0x90}, {0x00E1, 0xA0}, {0x2591, 0xB0}, {0x2514, 0xC0},
      {0x2568, 0xD0}, {0x03B1, 0xE0}, {0x2261, 0xF0}, {0x2502, 0xB3}, {0x2500, 0xC4},
      {0x250C, 0xDA}, {0x0398, 0xE9}, {0x25A0, 0xFE}, {0x00A0, 0xFF}, {u'q', 'q'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp437_byte(c.first), c.second) << std::hex << static_cast<unsigned>(c.first);
}

// Each run of events, and the key presses it makes.
struct run_case {
  const char* name;
  std::vector<win32_key_event> events;
  // One string for each event that gives bytes, so the list can be shorter than the events: a pair
  // is two events and one "?".
  std::vector<std::string> keys;
};

TEST(win32_keys, a_character_beyond_the_basic_plane_is_one_key) {
  // 1F600h less 10000h is F600h. Its upper bits, 3Dh, added to D800h give D83Dh; its low ten bits,
  // 200h, added to DC00h give DE00h.
  const win32_key_event high = down(0, 0, 0xD83D);  // U+1F600, an emoji, in two halves
  const win32_key_event low = down(0, 0, 0xDE00);
  const win32_key_event x = down('X', 0x2D, u'x');
  // The rows fix how long a first half is remembered. A release leaves it, so high, up(high), low
  // is one key. Another press, x, ends it, so the low half after that counts. A second half uses
  // it up, and a further one is a key of its own. Of two first halves the later pairs with low,
  // which makes two keys, not three.
  const std::vector<run_case> cases = {
      {"a pair", {high, low}, {"?"}},
      {"a pair, each half released", {high, up(high), low, up(low)}, {"?"}},
      {"a pair, released together", {high, low, up(high), up(low)}, {"?"}},
      {"two pairs", {high, low, high, low}, {"?", "?"}},
      {"a first half alone", {high, x}, {"?", "x"}},
      {"a second half alone", {x, low}, {"x", "?"}},
      {"two first halves", {high, high, low}, {"?", "?"}},
      {"a second half after a pair", {high, low, low}, {"?", "?"}},
      {"a key between the halves", {high, x, low}, {"?", "x", "?"}},
  };
  for (const run_case& c : cases) {
    // Each run gets a new keyboard, because a first half is remembered from one call to the next.
    // Within a run the events must all go through this same object.
    win32_keyboard keyboard;
    std::vector<std::string> keys;
    for (const win32_key_event& event : c.events) {
      unsigned char dos[2] = {0xEE, 0xEE};
      const std::size_t size = keyboard.translate(event, dos);
      if (size != 0) keys.emplace_back(reinterpret_cast<const char*>(dos), size);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

}  // namespace
