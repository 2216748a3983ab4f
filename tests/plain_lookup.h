// The lookup's scan written the plain way, a byte and a line at a time, to
// hold the fast reader and scan to the same result.
#ifndef ZELMAN_TESTS_PLAIN_LOOKUP_H_
#define ZELMAN_TESTS_PLAIN_LOOKUP_H_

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

// Every line a lookup with `keys` hands to the console, in order. A key
// ends at a zero byte, as an argument does.
inline std::vector<std::string> plain_lookup_lines(const std::string& manual,
                                                   const std::vector<std::string>& keys) {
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
    bool matched = false;
    for (const std::string& key : keys) {
      const std::string text = plain_upper(key.substr(0, key.find('\0')));
      matched = matched || keywords.find(text) != std::string::npos;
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
