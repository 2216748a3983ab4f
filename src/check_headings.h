// zelman-check's judge of headings, their keywords and the sections a key shows.
#ifndef ZELMAN_CHECK_HEADINGS_H_
#define ZELMAN_CHECK_HEADINGS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "check_lines.h"

namespace check_detail {

// What the checker follows of the sections being shown at a line: for each
// key, zelman shows one section at a time, the one of the first star line it
// tested that holds the key, up to the frame line that ends it. The star
// lines that may own a key are kept as levels: a level's first line shows a
// key unless the level below it (the lines before it, whose frame line it
// lies beyond) takes the key first; any later line of the level that holds
// the key takes it. Only so many lines and levels are kept, so the memory
// and the time a line takes are bounded; a key that only lines let go of
// might hold is told as maybe taken.
class section_owners {
 public:
  enum class answer { no, yes, maybe };

  // Whether a section being shown takes `key` before a line read now.
  answer taken(const std::string& key) const { return taken_at(0, key); }

  // Whether one of the lines of the newest level is found by a key of its
  // own words.
  bool any_by_a_word() const { return !levels_.empty() && levels_.front().by_a_word; }
  // Whether the line added last is.
  bool last_by_a_word() const { return !levels_.empty() && levels_.front().last_by_a_word; }

  // A star line that shows its own section for the keys no section being
  // shown takes.
  void add(const std::string& keyword_text, bool by_a_word) {
    if (levels_.empty()) levels_.emplace_back();
    level& l = levels_.front();
    l.lines.push_back(keyword_text);
    l.by_a_word = l.by_a_word || by_a_word;
    l.last_by_a_word = by_a_word;
    if (l.lines.size() > lines_kept) {
      // The level's first line and its last stay: the first for what it
      // shows, the last for a frame line that may keep it alone.
      l.lines.erase(l.lines.begin() + 1);
      l.lines_let_go = true;
    }
  }

  // A frame line ends every section but the one of the last line added,
  // which goes on beyond it: that line begins a level of its own.
  void keep_last() {
    if (levels_.empty() || levels_.front().lines.size() < 2) return;
    level& l = levels_.front();
    level kept;
    kept.lines.push_back(std::move(l.lines.back()));
    kept.by_a_word = l.last_by_a_word;
    kept.last_by_a_word = l.last_by_a_word;
    l.lines.pop_back();
    levels_.insert(levels_.begin(), std::move(kept));
    if (levels_.size() > levels_kept) {
      levels_.pop_back();
      levels_.back().below_let_go = true;
    }
  }

  void clear() { levels_.clear(); }

 private:
  static constexpr std::size_t lines_kept = 32;
  static constexpr std::size_t levels_kept = 8;

  struct level {
    std::vector<std::string> lines;  // keyword texts, the level's first first
    bool by_a_word = false;
    bool last_by_a_word = false;
    bool lines_let_go = false;  // lines between the first and the kept ones
    bool below_let_go = false;  // the levels under this one
  };

  answer taken_at(std::size_t l, const std::string& key) const {
    if (l == levels_.size()) return answer::no;
    const level& v = levels_[l];
    for (std::size_t k = 1; k < v.lines.size(); ++k) {
      if (v.lines[k].find(key) != std::string::npos) return answer::yes;
    }
    answer first = answer::no;
    if (v.lines.front().find(key) != std::string::npos) {
      const answer below = v.below_let_go ? answer::maybe : taken_at(l + 1, key);
      first = below == answer::no ? answer::yes : below == answer::yes ? answer::no : answer::maybe;
    }
    if (first == answer::yes) return first;
    return v.lines_let_go ? answer::maybe : first;
  }

  std::vector<level> levels_;  // the newest first
};

// Judges each heading's keywords and tells its section on.
class heading_judge : public judge {
 public:
  heading_judge(check_context& context, const char* key_forms, const check_sinks& sinks)
      : judge(context), key_forms_(key_forms), sinks_(sinks) {}

  section_owners& owners() { return owners_; }
  std::size_t sections() const { return sections_; }
  text_place last_section() const { return last_section_; }

  void check_second_character(const chunk& c);

  // Where the keyword text ends: at the heading's second star.
  void check_keyword_end(const chunk& c, const std::string& keyword_text, const std::string& part);

  // A keyword's bytes above 7Fh: in UTF-8 text a key finds them typed as
  // those characters; the other forms of a key find only bytes that are no
  // part of a UTF-8 character, as the lookup takes them.
  void check_bytes_in_keywords(const chunk& c, const std::string& keyword_text);

  // Tells the section on; false where no key without blanks or stars shows
  // it.
  bool add_section(const chunk& c, const std::string& keyword_text, const std::string& part);

  // Whether a key without blanks or stars, one of `words` (upper case, of
  // a line's keyword text) or a piece of one, shows the line's own section:
  // no section being shown at it takes the key first. The words come first,
  // then their pieces, longest first.
  bool shown_by_some_key(const std::vector<std::string>& words) const;

 private:
  const char* key_forms_;
  const check_sinks& sinks_;
  std::size_t sections_ = 0;
  text_place last_section_ = {0, 0};  // the last section's heading
  // The sections the lines read now are shown in.
  section_owners owners_;
};

}  // namespace check_detail

#endif  // ZELMAN_CHECK_HEADINGS_H_
