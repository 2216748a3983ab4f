// A manual's encodings, as zelman's drawing takes each line.
#include "check_encodings.h"

namespace check_detail {

void encoding_judge::check_c1(std::size_t i, const std::string& shown) {
  // Only a line's first C1 character is told, until line_begins() clears the flag; outside UTF-8
  // the two bytes are no single character.
  if (c1_reported_ || charset_of(shown.data(), shown.size()) != text_charset::utf8) return;
  for (std::size_t b = 0; b + 1 < shown.size(); ++b) {
    const auto lead = static_cast<unsigned char>(shown[b]);
    const auto next = static_cast<unsigned char>(shown[b + 1]);
    // UTF-8 writes U+0080 to U+009F as C2h and the code itself, so C2h 85h is U+0085.
    if (lead == 0xC2 && next >= 0x80 && next <= 0x9F) {
      c1_reported_ = true;
      note(chunks_[i], finding_kind::c1_character, 0, {hex(next).substr(0, 2)},
           chunks_[i].column + b);
      return;
    }
  }
}

void encoding_judge::check_encoding(std::size_t i) {
  // A byte order mark's line is never shown.
  if (i == 0 && begins_with_byte_order_mark()) return;
  const std::string& shown = shown_;
  const text_charset charset = charset_of(shown.data(), shown.size());
  const bool utf8 = charset == text_charset::utf8 && holds_utf8_text(shown);
  // A line that shows neither encoding must not count towards either.
  if (charset != text_charset::other && !utf8) return;
  lines_of_encoding& these = utf8 ? utf8_lines_ : other_lines_;
  const lines_of_encoding& others = utf8 ? other_lines_ : utf8_lines_;
  const bool first_of_these = these.count == 0;
  these.add(chunks_[i]);
  if (!first_of_these || others.count == 0) return;
  note(chunks_[i], finding_kind::mixed_encoding, utf8 ? 0 : 1, {others.told()});
}

}  // namespace check_detail
