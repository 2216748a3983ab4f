// Tests of the translation of terminal key sequences to the DOS form.
#include "terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The DOS form of a key press, as a string of one or two bytes.
std::string dos_form(const std::string& press) {
  // Two bytes hold the longest DOS form. A one-byte key leaves the second unset, so only the
  // returned size says how much may be read.
  unsigned char dos[2];
  const std::size_t size =
      translate_key_press(reinterpret_cast<const unsigned char*>(press.data()), press.size(), dos);
  // The size is given because an extended key begins with a zero byte, where a string built from
  // the pointer alone would end.
  return std::string(reinterpret_cast<const char*>(dos), size);
}

// Builds the zero byte by count, since the literal "\0" would convert to an empty string. The cast
// keeps codes above 7Fh, such as 8Dh, as the same byte that dos_form returns.
std::string extended(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

// Both byte fields are std::string, as a press or its DOS form may hold a zero byte.
struct key_case {
  const char* name;
  std::string press;
  std::string dos;
};

// Each row goes through translate_key_press alone, which takes its bytes as one whole press. For
// ctrl-f10, "21;5" gives key 21 - 17 + 5 = 9, counting F1 as 0, and modifier 5 - 1 = 4, the Ctrl
// bit, hence 67h.
TEST(terminal_keys, translates_to_pc_scan_codes) {
  // Alt with a digit is joined from two parts because "\x1b1" would be read as a single hex
  // escape. Alt-1 is scan code 02h + 76h = 78h, and Alt-0 is 0Bh + 76h = 81h.
  const std::vector<key_case> cases = {
      {"letter", "q", "q"},
      {"ctrl-c", "\x03", "\x03"},
      {"lone esc", "\x1b", "\x1b"},
      {"ctrl-@", std::string(1, '\0'), extended(0x03)},
      {"utf-8 character", "\xc3\xa4", "\xc3"},
      {"up, csi", "\x1b[A", extended(0x48)},
      {"down, ss3", "\x1bOB", extended(0x50)},
      {"left", "\x1b[D", extended(0x4B)},
      {"right", "\x1b[C", extended(0x4D)},
      {"home, xterm", "\x1b[H", extended(0x47)},
      {"end, ss3", "\x1bOF", extended(0x4F)},
      {"home, vt220", "\x1b[1~", extended(0x47)},
      {"end, vt220", "\x1b[4~", extended(0x4F)},
      {"home, rxvt", "\x1b[7~", extended(0x47)},
      {"insert", "\x1b[2~", extended(0x52)},
      {"delete", "\x1b[3~", extended(0x53)},
      {"page up", "\x1b[5~", extended(0x49)},
      {"page down", "\x1b[6~", extended(0x51)},
      {"f1, ss3", "\x1bOP", extended(0x3B)},
      {"f4, ss3", "\x1bOS", extended(0x3E)},
      {"f1, linux console", "\x1b[[A", extended(0x3B)},
      {"f5, linux console", "\x1b[[E", extended(0x3F)},
      {"f5", "\x1b[15~", extended(0x3F)},
      {"f6", "\x1b[17~", extended(0x40)},
      {"f10", "\x1b[21~", extended(0x44)},
      {"f11", "\x1b[23~", extended(0x85)},
      {"f12", "\x1b[24~", extended(0x86)},
      {"shift-f1", "\x1b[1;2P", extended(0x54)},
      {"shift-f10", "\x1b[21;2~", extended(0x5D)},
      {"ctrl-f1", "\x1b[1;5P", extended(0x5E)},
      {"ctrl-f10", "\x1b[21;5~", extended(0x67)},
      {"alt-f1", "\x1b[1;3P", extended(0x68)},
      {"alt-f10", "\x1b[21;3~", extended(0x71)},
      {"shift-f3, ss3 with modifier", "\x1bO2R", extended(0x56)},
      {"shift-page down", "\x1b[6;2~", extended(0x51)},
      {"ctrl-page down", "\x1b[6;5~", extended(0x76)},
      {"alt-page down", "\x1b[6;3~", extended(0xA1)},
      {"ctrl-up", "\x1b[1;5A", extended(0x8D)},
      {"shift-tab", "\x1b[Z", extended(0x0F)},
      {"unknown csi", "\x1b[99~", "\x1b"},
      {"unknown final", "\x1b[1;5q", "\x1b"},
      {"alt-q", "\x1bq", extended(0x10)},
      {"alt-x, shift held", "\x1bX", extended(0x2D)},
      {"alt-1", std::string("\x1b") + '1', extended(0x78)},
      {"alt-0", std::string("\x1b") + '0', extended(0x81)},
      {"alt and a sign", "\x1b-", "\x1b"},
      {"alt-up, esc before the sequence", "\x1b\x1b[A", extended(0x98)},
      {"alt-page down, esc before the sequence", "\x1b\x1b[6~", extended(0xA1)},
      {"alt-f1, esc before ss3", "\x1b\x1bOP", extended(0x68)},
      {"alt-esc", "\x1b\x1b", extended(0x01)},
      {"esc before an unknown sequence", "\x1b\x1b[99~", "\x1b"},
  };
  // The name is printed because the bytes are often unreadable, and EXPECT_EQ lets the remaining
  // rows run after a failure.
  for (const key_case& c : cases)
    EXPECT_EQ(dos_form(c.press), c.dos) << c.name;
}

std::size_t press_size(const std::string& bytes) {
  return key_press_size(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The Linux console's "\x1b[[A" needs its own rule to pass: its second '[' lies in the range of
// final bytes and would otherwise end the press after three.
TEST(terminal_keys, knows_when_a_key_press_is_whole) {
  // Every proper beginning of these may still grow; the whole is one press.
  for (const std::string press :
       {"\x1b[A", "\x1bOP", "\x1b[21;3~", "\x1b[[A", "\x1bO2R", "\xc3\xa4", "\xe2\x82\xac",
        "\xf0\x9f\x98\x80", "\x1bq", "\x1b\x1b[A", "\x1b\x1b[21;3~", "\x1b\x1bOP"}) {
    // Starts at one byte, so the empty beginning is not tried here.
    for (std::size_t size = 1; size < press.size(); ++size) {
      EXPECT_EQ(press_size(press.substr(0, size)), 0u) << size << " bytes of " << press.substr(1);
    }
    EXPECT_EQ(press_size(press), press.size()) << press.substr(1);
  }
}

// In "\x1b[1\x1b[B" the second Esc can neither go on nor end the first sequence, so the press is
// the three bytes before it.
TEST(terminal_keys, bytes_after_a_key_press_begin_the_next) {
  // The zero byte row gives its length, 2, since the text would otherwise end at its first byte
  // and be empty.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"qx", 1},           {std::string("\0x", 2), 1},
      {"\xc3q", 1},                              // a broken character ends where it breaks
      {"\xe2\x82q", 2},    {"\x1b[Ax", 3},       // keys typed ahead follow one another
      {"\x1b[A\x1b[B", 3}, {"\x1b[1\x1b[B", 3},  // a sequence broken off by the next
      {"\x1b\x1bx", 2},                          // Alt-Esc, then x
      {"\x1b\x1b\x1b", 2}, {"\x1bq\x1b", 2},
  };
  // substr(1) throws on an empty string, so a row needs at least one byte.
  for (const auto& c : cases)
    EXPECT_EQ(press_size(c.first), c.second) << c.first.substr(1);
}

}  // namespace
