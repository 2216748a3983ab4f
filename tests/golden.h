// What every runner of the tests shares, on POSIX and on Windows alike: the
// prompt and its eraser, golden cases and their files, the sample manual,
// and the places in either system's form.
#ifndef ZELMAN_TESTS_GOLDEN_H_
#define ZELMAN_TESTS_GOLDEN_H_

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "manual_places.h"

// The prompt and the eraser that follows each one, byte for byte.
const std::string prompt = "<Press a key to continue, or q to quit>";
// On a terminal, a prompt begun at column 0 is erased by a carriage return
// and an erase in line.
const std::string eraser = "\r\x1b[K";
// Standard error that is no terminal gets 39 backspaces, 39 spaces and 39
// backspaces, wherever the prompt began.
const std::string file_eraser =
    std::string(39, '\b') + std::string(39, ' ') + std::string(39, '\b');
const std::string frame(40, '*');

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or replaces `path` with `bytes`; false when it cannot.
inline bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out.flush());
}

inline bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The lines of `text` that a line feed ends, without it.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    lines.push_back(text.substr(begin, end - begin));
  }
  return lines;
}

// Every line feed as CR LF, as Windows writes text.
inline std::string with_cr_lf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Standard error, a file's, with each prompt and its eraser written as
// "[prompt]" and `line_end`, as the golden files write it. Only the exact
// bytes are replaced: a prompt or eraser that is off in any byte shows as it
// is.
inline std::string readable_stderr(std::string err, const std::string& line_end = "\n") {
  replace_all(err, prompt + file_eraser, "[prompt]" + line_end);
  return err;
}

// The places as written in the golden files, in the form of a system whose
// paths are separated by `separator`: upper case as zelman shows them, else
// as zelman-check names them.
inline std::string places_with_separator(std::string text, char separator, bool upper_case) {
  // The longer first, each through a mark, since one place's name ends
  // another's.
  std::vector<std::pair<std::string, std::string>> forms;
  for (const manual_place& place : manual_places) {
    char posix[shown_place_size];
    char shown[shown_place_size];
    show_place(place, '/', upper_case, posix);
    show_place(place, separator, upper_case, shown);
    forms.emplace_back(posix, shown);
  }
  std::sort(forms.begin(), forms.end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (std::size_t i = 0; i < forms.size(); ++i)
    replace_all(text, forms[i].first, std::string("\x01") + static_cast<char>('0' + i) + "\x01");
  for (std::size_t i = 0; i < forms.size(); ++i)
    replace_all(text, std::string("\x01") + static_cast<char>('0' + i) + "\x01", forms[i].second);
  return text;
}

// The golden cases in `dir`, one directory each, in byte order.
inline std::vector<std::string> case_names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    closedir(listing);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A case's name as a test's name, which may hold no '-'.
inline std::string case_test_name(std::string name) {
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// A golden case, read from its directory `dir` (ending in the system's
// separator): `args`, one a line; `manual`, installed as zelman.txt or under
// the name in `manual_name`; `keys`, the bytes of standard input; and the
// expected `stdout`, `stderr` (prompts in their readable form) and `status`.
struct golden_case {
  std::string dir;
  bool has_args = false;
  std::vector<std::string> args;
  bool has_manual = false;
  std::string manual_name = "zelman.txt";
  std::string keys_path;  // empty: no keys
  std::string out;
  std::string err;
  int status = -1;

  explicit golden_case(const std::string& case_dir) : dir(case_dir) {
    has_args = exists(dir + "args");
    if (has_args) args = lines_of(read_file(dir + "args"));
    has_manual = exists(dir + "manual");
    if (exists(dir + "manual_name")) manual_name = lines_of(read_file(dir + "manual_name")).at(0);
    if (exists(dir + "keys")) keys_path = dir + "keys";
    out = read_file(dir + "stdout");
    err = read_file(dir + "stderr");
    status = std::stoi(read_file(dir + "status"));
  }

  // Puts the case's manual, if it has one, in the directory `run_dir`,
  // whose paths end in `separator`.
  bool install_manual(const std::string& run_dir, char separator) const {
    return !has_manual || write_file(run_dir + separator + manual_name, read_file(dir + "manual"));
  }
};

// `count` prompts with their erasers in readable form.
inline std::string prompts(int count, const std::string& line_end = "\n") {
  std::string text;
  for (int n = 0; n < count; ++n)
    text += "[prompt]" + line_end;
  return text;
}

// 40 sections of 8 lines in CR LF: 320 lines, 13 page pauses and the last
// prompt.
inline std::string sample_manual() {
  std::string m = "Preface.\r\n";
  for (int n = 0; n < 40; ++n) {
    m += frame + "\r\n* TOPIC" + std::to_string(n) + " * Topic " + std::to_string(n) + "\r\n" +
         frame + "\r\n";
    for (int line = 0; line < 5; ++line)
      m += "Text of topic " + std::to_string(n) + ".\r\n";
  }
  return m;
}

#endif  // ZELMAN_TESTS_GOLDEN_H_
