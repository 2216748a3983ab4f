// A deterministic generator of manuals for the benchmarks: sections of
// English-like text, some C declarations with stars in them, and a heading
// box every 20 to 150 lines; or manuals of star lines only. The same
// arguments give the same bytes.
#ifndef ZELMAN_BENCH_MANUAL_GENERATOR_H_
#define ZELMAN_BENCH_MANUAL_GENERATOR_H_

#include <algorithm>
#include <cstdint>
#include <string>

namespace manual_generator {

inline const char* const words[] = {
    "the",    "of",      "and",    "to",       "in",     "is",     "that",    "for",
    "it",     "as",      "with",   "be",       "by",     "on",     "not",     "this",
    "are",    "or",      "from",   "at",       "which",  "but",    "have",    "an",
    "file",   "open",    "close",  "read",     "write",  "buffer", "returns", "error",
    "value",  "pointer", "string", "length",   "option", "called", "process", "signal",
    "system", "memory",  "device", "function", "table",  "number", "default", "argument",
};
constexpr std::size_t word_count = sizeof words / sizeof words[0];

// xorshift with a fixed seed: every run writes the same manual.
struct random_bits {
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// What a manual is made of.
enum class layout {
  sections,  // boxes, each with its body of text
  bullets,   // "* item in a list of bullets, number N", every line
  stars,     // a lone "*", every line
  boxes,     // frame, heading, frame, with no body, over and over
  zeros,     // zero bytes only
  one_line,  // the sections' text with a space for every line end
  cr_only,   // the sections' text with a CR for every line end
  stars_98,  // bullets of 98 characters before their line end
  stars_99,  // bullets of 99 characters before their line end
  frames,    // frame lines alone
};

// Calls `write(text)` with successive pieces of a manual until `size` bytes
// have gone, with CR LF or LF line ends.
template <typename Write>
void generate(unsigned long long size, bool crlf, Write write, layout kind = layout::sections) {
  const std::string line_end = kind == layout::one_line  ? " "
                               : kind == layout::cr_only ? "\r"
                               : crlf                    ? "\r\n"
                                                         : "\n";
  random_bits random;
  const std::string frame(40, '*');
  std::string text;
  unsigned long long written = 0;
  // Writes as much of `text` as is still wanted; the bytes written.
  const auto put = [&] {
    const auto piece =
        static_cast<std::size_t>(std::min<unsigned long long>(text.size(), size - written));
    write(text.substr(0, piece));
    return piece;
  };
  if (kind != layout::sections && kind != layout::one_line && kind != layout::cr_only) {
    // Many lines to a piece, so that writing them costs little.
    for (unsigned n = 1; written < size;) {
      text.clear();
      while (text.size() < 60000) {
        if (kind == layout::bullets) {
          text += "* item in a list of bullets, number " + std::to_string(n++) + line_end;
        } else if (kind == layout::zeros) {
          text.append(4096, '\0');
        } else if (kind == layout::stars_98 || kind == layout::stars_99) {
          std::string line = "* item in a list of bullets, number " + std::to_string(n++) + ",";
          line.resize(kind == layout::stars_98 ? 98 : 99, '.');
          text += line + line_end;
        } else if (kind == layout::stars) {
          text += "*" + line_end;
        } else if (kind == layout::frames) {
          text += frame + line_end;
        } else {
          text += frame + line_end + "* TOPIC" + std::to_string(n) + " FILE OPEN * Section " +
                  std::to_string(n) + line_end + frame + line_end;
          ++n;
        }
      }
      written += put();
    }
    return;
  }
  for (unsigned section = 1; written < size; ++section) {
    text.clear();
    text += frame + line_end + "* TOPIC" + std::to_string(section);
    for (std::size_t k = 1 + random.below(3); k != 0; --k) {
      std::string keyword = words[random.below(word_count)];
      for (char& c : keyword)
        c = static_cast<char>(c - 'a' + 'A');
      text += " " + keyword;
    }
    text += " * Section " + std::to_string(section) + line_end + frame + line_end;
    for (std::size_t lines = 20 + random.below(131); lines != 0; --lines) {
      if (random.below(50) == 0) {
        text += "    char *";
        text += words[random.below(word_count)];
        text += " = *argv;";
      } else {
        std::string line;
        for (std::size_t w = 3 + random.below(12); w != 0; --w) {
          if (!line.empty()) line += ' ';
          line += words[random.below(word_count)];
        }
        text += line;
      }
      text += line_end;
    }
    written += put();
  }
}

}  // namespace manual_generator

#endif  // ZELMAN_BENCH_MANUAL_GENERATOR_H_
