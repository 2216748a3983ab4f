// Code page 437 above 7Fh, and the way back from its characters.
#include "cp437.h"

#include <cstring>

#include "console_text.h"

namespace {

constexpr unsigned char no_byte = 0;

// The byte of `character`, ASCII included; no_byte where there is none.
unsigned char byte_of(char16_t character) {
  if (character < 0x80) return static_cast<unsigned char>(character);
  for (unsigned i = 0; i < 128; ++i) {
    if (cp437_high[i] == character) return static_cast<unsigned char>(0x80 + i);
  }
  return no_byte;
}

}  // namespace

const char16_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h ° ∙ · √ ⁿ ² ■ nbsp
};

unsigned char cp437_byte(char16_t character) {
  const unsigned char byte = byte_of(character);
  return byte == no_byte && character != 0 ? '?' : byte;
}

bool utf8_to_cp437(const char* text, char* out) {
  // A piece at a time, so that no buffer is needed for the whole text; a
  // character is never split between pieces.
  constexpr std::size_t piece_max = 64;
  char16_t wide[piece_max];
  for (std::size_t size = std::strlen(text); size != 0;) {
    const std::size_t piece = utf8_piece_size(text, size, piece_max);
    const std::size_t n = utf8_to_utf16(text, piece, wide);
    for (std::size_t i = 0; i < n; ++i) {
      // A byte that is not part of a character reads as U+FFFD, which the
      // code page lacks too.
      const unsigned char byte = byte_of(wide[i]);
      if (byte == no_byte) return false;
      *out++ = static_cast<char>(byte);
    }
    text += piece;
    size -= piece;
  }
  *out = '\0';
  return true;
}
