// The lookup's scan written the plain way, a byte and a line at a time, to
// hold the fast reader and scan to the same result.
#ifndef ZELMAN_TESTS_PLAIN_LOOKUP_H_
#define ZELMAN_TESTS_PLAIN_LOOKUP_H_

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "manual.h"

// The manual's chunks as the reading rules give them, each as its whole
// bytes: text ends at the first Ctrl-Z, CRs are dropped, and a chunk ends
// after a line feed or at line_chars characters.
inline std::vector<std::string> plain_chunk_bytes(const std::string& bytes) {
  std::vector<std::string> result;
  std::string raw;
  for (const char c : bytes) {
    if (c == '\x1a') break;
    if (c == '\r') continue;
    raw += c;
    if (c == '\n' || raw.size() == line_chars) {
      result.push_back(raw);
      raw.clear();
    }
  }
  if (!raw.empty()) result.push_back(raw);
  return result;
}

// The same chunks as the program sees them: a zero byte ends the text.
inline std::vector<std::string> plain_chunks(const std::string& bytes) {
  std::vector<std::string> result;
  for (const std::string& chunk : plain_chunk_bytes(bytes))
    result.emplace_back(chunk.c_str());
  return result;
}

inline std::string plain_upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// For each byte of `text`, whether it is part of a well-formed UTF-8
// character of two bytes or more: a lead byte, the number of bytes it
// announces, and each byte after it in its range.
inline std::vector<bool> plain_utf8_character_bytes(const std::string& text) {
  std::vector<bool> inside(text.size(), false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + length > text.size()) continue;
    bool whole = true;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      unsigned char low = 0x80;
      unsigned char high = 0xBF;
      if (k == 1 && lead == 0xE0) low = 0xA0;   // overlong
      if (k == 1 && lead == 0xED) high = 0x9F;  // surrogates
      if (k == 1 && lead == 0xF0) low = 0x90;   // overlong
      if (k == 1 && lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
      whole = whole && next >= low && next <= high;
    }
    if (!whole) continue;
    for (std::size_t k = 0; k < length; ++k)
      inside[i + k] = true;
    i += length - 1;
  }
  return inside;
}

// Every line a lookup with `keys` hands to the console, in order. A key
// ends at a zero byte, as an argument does. The keys from `first_form` on
// are other forms of the keys, in a code page of single bytes: a place
// where one occurs counts only when none of its bytes is part of a UTF-8
// character of the keyword text.
inline std::vector<std::string> plain_lookup_lines(const std::string& manual,
                                                   const std::vector<std::string>& keys,
                                                   std::size_t first_form = std::string::npos) {
  const std::vector<std::string> lines = plain_chunks(manual);
  std::vector<std::string> shown;
  std::size_t next = 0;
  while (next < lines.size()) {
    std::string line = lines[next++];
    if (line.empty() || line[0] != '*') continue;
    if (line.size() > 1) line[1] = ' ';
    std::string keywords = plain_upper(line);
    const std::size_t star = keywords.find('*', 2);
    if (line.size() > 1 && star != std::string::npos) keywords.erase(star + 1);
    const std::vector<bool> in_character = plain_utf8_character_bytes(keywords);
    bool matched = false;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string text = plain_upper(keys[k].substr(0, keys[k].find('\0')));
      for (std::size_t at = keywords.find(text); at != std::string::npos && !matched;
           at = keywords.find(text, at + 1)) {
        matched = k < first_form ||
                  std::none_of(in_character.begin() + static_cast<std::ptrdiff_t>(at),
                               in_character.begin() + static_cast<std::ptrdiff_t>(at + text.size()),
                               [](bool inside) { return inside; });
      }
    }
    if (!matched) continue;
    if (next == lines.size()) {
      shown.push_back(line);
      break;
    }
    const std::string& after = lines[next++];
    shown.insert(shown.end(), {after, line, after});
    while (next < lines.size() &&
           lines[next].compare(0, frame_stars, std::string(frame_stars, '*')) != 0)
      shown.push_back(lines[next++]);
    if (next < lines.size()) ++next;  // the frame that ends the section
  }
  return shown;
}

#endif  // ZELMAN_TESTS_PLAIN_LOOKUP_H_
