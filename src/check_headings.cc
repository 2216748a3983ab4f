// Headings and their keywords, and the sections that a key shows.
#include "check_headings.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace check_detail {

void heading_judge::check_second_character(const chunk& c) {
  if (c.text.size() <= 1 || c.text[1] == ' ') return;
  finding& f = note(c, finding_kind::no_space_after_star, 0,
                    {byte_name(static_cast<unsigned char>(c.text[1]))}, c.column + 1);
  // zelman shows and matches a TAB there as a space already.
  if (c.text[1] == '\t') f.repair = {{{c.line, c.column + 1}, {c.line, c.column + 2}, " "}};
}

void heading_judge::check_keyword_end(const chunk& c, const std::string& keyword_text,
                                      const std::string& part) {
  if (keyword_text.back() != '*') {
    note(c, finding_kind::no_second_star, c.zero_at != none ? 1 : 0);
    return;
  }
  if (is_blank_line(part)) {
    note(c, finding_kind::blank_keywords, 0);
    return;
  }
  // The star that ends the keyword text, inside a word.
  const std::size_t star = keyword_text.size() - 1;
  const char before = c.text[star - 1];
  const char after = star + 1 < c.text.size() ? c.text[star + 1] : '\n';
  if (is_blank(before) && (is_blank(after) || after == '\n')) return;
  std::size_t begin = star;
  while (begin > 2 && !is_blank(c.text[begin - 1]))
    --begin;
  std::size_t end = star;
  while (end < c.text.size() && !is_blank(c.text[end]) && c.text[end] != '\n')
    ++end;
  note(c, finding_kind::star_in_word, 0, {c.text.substr(begin, end - begin), keyword_text},
       c.column + star);
}

void heading_judge::check_bytes_in_keywords(const chunk& c, const std::string& keyword_text) {
  const auto high = std::find_if(keyword_text.begin(), keyword_text.end(),
                                 [](char b) { return static_cast<unsigned char>(b) > 0x7F; });
  if (high == keyword_text.end()) return;
  const auto at = static_cast<std::size_t>(high - keyword_text.begin());
  // The word that holds it, as written.
  std::size_t begin = at;
  while (begin > 2 && !is_blank(c.text[begin - 1]))
    --begin;
  std::size_t end = at;
  while (end < keyword_text.size() && !is_blank(c.text[end]) && c.text[end] != '*' &&
         c.text[end] != '\n')
    ++end;
  const bool utf8 = in_utf8_character(reinterpret_cast<const unsigned char*>(keyword_text.data()),
                                      keyword_text.size(), at, 1);
  note(c, finding_kind::bytes_in_keywords, utf8 ? 0 : 1,
       {c.text.substr(begin, end - begin), hex(static_cast<unsigned char>(*high)), key_forms_},
       c.column + at);
}

bool heading_judge::add_section(const chunk& c, const std::string& keyword_text,
                                const std::string& part) {
  // The keywords as written: the line shown, to the end of its keyword
  // text.
  const std::string shown = as_heading(c.text);
  const std::string written = shown.substr(2, part.size());
  // A keyword typed as --keys prints it must find this section: one that
  // a section being shown holds finds that section, and one holding a
  // control byte cannot be typed so.
  std::vector<std::string> keywords;
  bool own_word = false;
  for (const std::string& word : words_of(written)) {
    // A key a section before it may take is not promised.
    if (owners_.taken(upper(word)) != section_owners::answer::no) continue;
    own_word = true;
    // Only a listing takes the section's keywords; a check counts it.
    if (!sinks_.on_section) break;
    if (!holds_control_byte(word)) keywords.push_back(word);
  }
  // Where every word is taken, a piece of one may still show the
  // section: it is listed, with no keyword.
  if (!own_word) {
    std::vector<std::string> upper_words;
    const std::vector<std::string> words = words_of(written);
    std::transform(words.begin(), words.end(), std::back_inserter(upper_words), upper);
    if (!shown_by_some_key(upper_words)) return false;
  }
  ++sections_;
  last_section_ = {c.line, c.column};
  if (sinks_.on_section) {
    std::string title;
    if (keyword_text.back() == '*') title = shown.substr(keyword_text.size());
    const auto last = title.find_last_not_of(" \t\n");
    const auto first = title.find_first_not_of(" \t");
    title = last == std::string::npos ? "" : title.substr(first, last + 1 - first);
    sinks_.on_section(
        {c.line, c.column, without_line_end(keyword_text), title, std::move(keywords)});
  }
  return true;
}

bool heading_judge::shown_by_some_key(const std::vector<std::string>& words) const {
  std::unordered_set<std::string> tried;
  for (const std::string& word : words) {
    if (owners_.taken(word) == section_owners::answer::no) return true;
    tried.insert(word);
  }
  for (const std::string& word : words) {
    for (std::size_t n = word.size() - 1; n != 0; --n) {
      for (std::size_t b = 0; b + n <= word.size(); ++b) {
        std::string key = word.substr(b, n);
        if (tried.insert(key).second && owners_.taken(key) == section_owners::answer::no) {
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace check_detail
