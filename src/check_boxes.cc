// The walk through a manual's frame lines, headings and bodies, box by box.
#include "check_boxes.h"

namespace check_detail {

bool box_judge::any_findable() const {
  return any_findable_;
}

void box_judge::check_byte_order_mark() {
  if (!begins_with_byte_order_mark()) return;
  const std::string rest = chunks_[0].text.substr(3);
  std::string text =
      "the manual begins with a UTF-8 byte order mark: zelman takes it for three bytes of "
      "text, so the first line is ";
  if (is_frame_line(rest.c_str())) {
    text += "no frame line, and zelman never shows it";
  } else if (!rest.empty() && rest[0] == '*') {
    text += "no heading, and zelman never shows it";
  } else {
    text += "text before the first box, which zelman never shows";
  }
  note(chunks_[0], finding_kind::byte_order_mark, text).never_shown = {{place(0), place(0)}};
  // The line is reported as what it is.
  text_before_box_ = true;
}

bool box_judge::near_frame(std::size_t i) {
  const chunk& c = chunks_[i];
  const std::size_t stars = c.stars;
  if (stars == 0 && c.star && is_heading_like(i + 1)) return broken_frame(i);
  if (stars < frame_stars / 2 || is_frame(i)) return false;
  const bool beside_heading = is_heading_like(i + 1) || (i != 0 && is_heading_like(i - 1));
  if (c.text[0] == '*') {
    note(c, finding_kind::near_frame,
         what(c) + " of " + std::to_string(stars) + " stars is no frame line (that takes " +
             std::to_string(frame_stars) +
             "): zelman ends no section at it, and tests it as a heading");
    return beside_heading;
  }
  // Stars set in from the margin show a box as an example; only next to a
  // heading line were they meant as a frame.
  if (!beside_heading) return false;
  note(c, finding_kind::set_in_frame,
       what(c) +
           " of stars does not begin at the margin, so it is no frame line: "
           "zelman ends no section at it, and shows it as text");
  return true;
}

bool box_judge::broken_frame(std::size_t i) {
  const chunk& c = chunks_[i];
  const std::string text = without_line_end(c.text);
  if (text.find_first_not_of("* \t") != std::string::npos) return false;
  const auto stars = static_cast<std::size_t>(std::count(text.begin(), text.end(), '*'));
  if (stars < frame_stars / 2) return false;
  note(c, finding_kind::near_frame,
       what(c) + " of " + std::to_string(stars) +
           " stars with blanks among them is no frame line (that takes " +
           std::to_string(frame_stars) +
           " in a row): zelman ends no section at it, and tests it as a heading");
  return true;
}

box_judge::kind box_judge::kind_of(std::size_t i) {
  if (is_frame(i)) return kind::frame;
  const bool stars = chunks_[i].stars >= frame_stars / 2;
  if (near_frame(i)) return kind::near_frame;
  // A short line of stars at the margin has been reported already.
  if (is_star(i) && !stars) return kind::star;
  return kind::text;
}

void box_judge::walk(std::size_t i) {
  if (word_findable(i)) any_findable_ = true;
  walk_line(i);
  if (losing_) lose_up_to_star_line(i);
}

void box_judge::walk_line(std::size_t i) {
  const chunk& c = chunks_[i];
  const kind k = kind_of(i);
  if (k == kind::frame || k == kind::near_frame) {
    frame_line(i, k == kind::near_frame);
  } else if (k == kind::star) {
    star_line(i);
  } else if (state_ == state::heading) {
    if (box_findable_) line_after_heading(i);
    state_ = state::body;
  } else if (state_ == state::before_box && !text_before_box_ && !is_blank_line(c.text)) {
    note(c, finding_kind::text_before_box, "text before the first box: zelman never shows it")
        .never_shown = {{place(i), place(i)}};
    text_before_box_ = true;
  }
}

void box_judge::star_line(std::size_t i) {
  if (state_ == state::frame) {
    heading(i);
  } else if (state_ == state::heading && box_findable_ && word_findable(i)) {
    second_heading(i);
  } else if (state_ == state::heading) {
    // The heading's keys show it as the frame; its own keys show the box's
    // frame line and body.
    if (box_findable_) line_after_heading(i);
    heading(i);
  } else if (word_findable(i) && is_frame(i + 1) && !(is_star(i + 2) && !is_frame(i + 2))) {
    // A frame line under it that opens no box of its own closes its box.
    heading_without_frame(i);
  } else {
    outside_box(i);
  }
}

void box_judge::line_after_heading(std::size_t i) {
  if (is_blank_line(chunks_[i].text) && is_frame(i + 1)) {
    // The frame line meant to close the box comes a line late.
    note(chunks_[i], finding_kind::blank_line_after_heading,
         "blank line between a heading and its frame line: zelman shows it twice, above and "
         "below the heading, in the frame lines' place, and the frame line under it ends the "
         "section")
        .shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
    return;
  }
  note(chunks_[i], finding_kind::line_after_heading,
       what(chunks_[i]) +
           " after a heading is no frame line: zelman shows it twice, above and below the "
           "heading")
      .shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
}

void box_judge::second_heading(std::size_t i) {
  const std::size_t first_heading = box_heading_;
  heading(i);
  const bool own_keys = headings_.last_section().line == chunks_[i].line &&
                        headings_.last_section().column == chunks_[i].column;
  note(chunks_[i], finding_kind::second_heading,
       "second heading in a box: zelman shows it above and below the first heading for the "
       "first's keys" +
           std::string(is_frame(i + 1) ? ", and no body" : "") +
           "; only a key found in this heading and not in the first shows its section" +
           (own_keys ? "" : ", and none of its keywords is one"))
      .shows = {{place(i), false}, {place(first_heading), true}, {place(i), false}};
}

void box_judge::heading_without_frame(std::size_t i) {
  const bool shown = headings_.owners().any_by_a_word();
  if (i != 0 && last_outside_box_ == i - 1 && headings_.owners().last_by_a_word()) {
    note(chunks_[i], finding_kind::heading_without_frame,
         "heading has no frame line above it: a key found in the line before it shows it "
         "above and below that line, as its frame");
  } else if (shown) {
    note(chunks_[i], finding_kind::heading_without_frame,
         "heading has no frame line above it: zelman shows it as the last line of the section "
         "before it, and the section before it ends there")
        .shows = {{place(i), false}};
  }
  heading(i);
}

void box_judge::frame_line(std::size_t i, bool near) {
  const chunk& c = chunks_[i];
  if (state_ == state::heading) {
    // The frame line under a heading, shown above and below it.
    state_ = state::body;
    if (near) return;
    // Every section but the box's own ends at a frame line.
    if (box_owns_) {
      headings_.owners().keep_last();
    } else {
      headings_.owners().clear();
    }
    if (!box_findable_) return;
    if (!c.ends_line && c.zero_at == none && c.text.size() < screen_columns) {
      note(c, finding_kind::frame_without_line_end,
           "frame line under a heading is the manual's last line and has no line end: "
           "zelman shows it twice, and the first time the heading runs on in its row")
          .shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
    }
    const std::size_t top = box_heading_ - 1;
    if (frame_ == top && is_frame(top) && !word_findable(top - 1) &&
        without_line_end(shown_part(chunks_[top].text)) != without_line_end(shown_part(c.text))) {
      const chunk& t = chunks_[top];
      note(t, finding_kind::top_frame_lost,
           (t.column == 1 ? "frame line" : what(t) + ", a frame line,") +
               std::string(" above a heading is never shown: zelman shows the frame line "
                           "under the heading in its place"))
          .never_shown = {{place(top), place(top)}};
    }
    return;
  }
  frame_ = i;
  const bool heading_follows = is_star(i + 1) && !is_frame(i + 1);
  if (near || (i != 0 && last_outside_box_ == i - 1)) {
    // The frame line under a starred line outside a box closes that line's
    // makeshift box; it is shown with it, and ends every other section.
    if (!near) headings_.owners().keep_last();
    state_ = heading_follows ? state::frame : state::body;
    return;
  }
  headings_.owners().clear();
  if (heading_follows) {
    state_ = state::frame;
    return;
  }
  // A frame line that opens no box ends a section, and nothing up to the
  // next star line shows; one before it that opened none is told whole.
  if (losing_) end_lost_text(i - 1);
  state_ = state::body;
  lost_finding_ = {c.line, c.column, finding_kind::frame_opens_no_box,
                   c.column == 1 ? "frame line" : what(c) + " is a frame line that"};
  lost_finding_.never_shown = {{place(i), place(i)}};
  losing_ = true;
  lost_from_ = i;
}

void box_judge::lose_up_to_star_line(std::size_t i) {
  if (i == lost_from_) return;
  if (is_star(i)) {
    end_lost_text(i - 1);
  } else if (!is_blank_line(chunks_[i].text)) {
    lost_finding_.text +=
        " opens no box: zelman ends a section at it, and never shows it or the text after it "
        "up to the next line that begins with '*'";
    lost_finding_.never_shown.back().last = {0, 0};
    held_.push_back(std::move(lost_finding_));
    losing_ = false;
  }
}

void box_judge::end_lost_text(std::size_t last) {
  lost_finding_.text += " opens no box: zelman ends a section at it, and never shows it";
  lost_finding_.never_shown.back().last = place(last);
  held_.push_back(std::move(lost_finding_));
  losing_ = false;
}

void box_judge::outside_box(std::size_t i) {
  const chunk& c = chunks_[i];
  const std::string keyword_text = without_line_end(keyword_text_of(c.text));
  std::string text = what(c) + " begins with '*' outside a box: zelman tests it as a heading";
  if (keyword_text == frame_keyword_text) {
    text += std::string(", and its keyword text is the frame lines' own, '") + frame_keyword_text +
            "': only a key of spaces and stars finds it, and every frame line too";
  } else if (!word_findable(i)) {
    text += ", and only a key of spaces, TABs, line ends and stars finds it";
  } else {
    // A star line before it, or the section's own heading, may take the
    // key first and show this line as one of theirs.
    text += ", and a key found in '" + keyword_text + "' may show it as a section of its own";
    const std::string changed =
        c.text.size() > 1 && c.text[1] != ' ' ? ", its second character replaced by a space" : "";
    text += i + 1 < chunks_.size() ? changed + ", with the line after it above and below it"
                                   : ": the line alone, as it is the manual's last line" + changed;
    // Its makeshift section takes the keys found in it too.
    const std::vector<std::string> words = words_of(keyword_part(keyword_text));
    headings_.owners().add(keyword_text, headings_.shown_by_some_key(words));
    last_outside_box_ = i;
  }
  note(c, finding_kind::star_outside_box, text);
  state_ = state::body;
}

void box_judge::heading(std::size_t i) {
  const chunk& c = chunks_[i];
  const bool after_frame = state_ == state::frame;
  state_ = state::heading;
  box_heading_ = i;
  const std::string keyword_text = keyword_text_of(c.text);
  const std::string part = keyword_part(keyword_text);
  box_findable_ = !is_blank_line(part);
  box_owns_ = box_findable_;
  if (part.empty()) {
    heading_without_keywords(i, after_frame);
    return;
  }
  headings_.check_second_character(c);
  headings_.check_keyword_end(c, keyword_text, part);
  headings_.check_bytes_in_keywords(c, keyword_text);
  // A key that a section being shown holds shows that section instead.
  if (!headings_.add_section(c, keyword_text, part)) box_findable_ = false;
  if (box_owns_) headings_.owners().add(without_line_end(keyword_text), box_findable_);
}

void box_judge::heading_without_keywords(std::size_t i, bool after_frame) {
  const chunk& c = chunks_[i];
  // Between a frame line and a heading that has keywords it is passed
  // over, as zelman's keys pass over it; that heading is the box's.
  if (after_frame && is_heading_like(i + 1) && word_findable(i + 1)) state_ = state::frame;
  if (c.column != 1 && i != 0 && is_frame(i - 1) && chunks_[i - 1].line == c.line) {
    note(c, finding_kind::long_frame,
         "frame line of more than " + std::to_string(line_chars) +
             " stars: zelman reads its stars from byte " + std::to_string(c.column) +
             " on as a line of their own, a heading without keywords that only a key of stars "
             "and spaces finds",
         c.column);
    return;
  }
  note(c, finding_kind::no_keywords,
       std::string(c.text.size() > 1 && c.text[1] == '\n' ? "heading is a lone star"
                                                          : "heading has no keywords") +
           ": the keys that find it, of stars and spaces, find the frame lines' keyword "
           "text '" +
           frame_keyword_text + "' too, so zelman shows frame lines as headings for them");
}

void box_judge::end() {
  if (losing_) end_lost_text(chunks_.size() - 1);
  if (state_ == state::heading && box_findable_ && box_heading_ + 1 == chunks_.size()) {
    note(chunks_[box_heading_], finding_kind::heading_last_line,
         "heading is the manual's last line: zelman shows it alone, without its frame lines")
        .shows = {{place(box_heading_), true}};
  }
}

}  // namespace check_detail
