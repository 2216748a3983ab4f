// The walk through a manual's frame lines, headings and bodies, box by box.
#include "check_boxes.h"

namespace check_detail {

bool box_judge::any_findable() const {
  return any_findable_;
}

void box_judge::check_byte_order_mark() {
  if (!begins_with_byte_order_mark()) return;
  const std::string rest = chunks_[0].text.substr(3);
  const std::size_t form = is_frame_line(rest.c_str())       ? 0
                           : !rest.empty() && rest[0] == '*' ? 1
                                                             : 2;
  finding& f = note(chunks_[0], finding_kind::byte_order_mark, form);
  f.never_shown = {{place(0), place(0)}};
  // Not before a star line, which would then take keys as a heading of its
  // own.
  if (form != 1) f.repair = {{{1, 1}, {1, 4}, ""}};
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
    finding& f = note(c, finding_kind::near_frame, 0,
                      {what(c), std::to_string(stars), std::to_string(frame_stars)});
    // Beside a heading it was meant as its frame.
    if (beside_heading && whole_line(c)) f.repair = {replace_line(c, frame_text())};
    return beside_heading;
  }
  // Stars set in from the margin show a box as an example; only next to a
  // heading line were they meant as a frame.
  if (!beside_heading) return false;
  finding& f = note(c, finding_kind::set_in_frame, 0, {what(c)});
  if (whole_line(c)) f.repair = {replace_line(c, frame_text())};
  return true;
}

bool box_judge::broken_frame(std::size_t i) {
  const chunk& c = chunks_[i];
  const std::string text = without_line_end(c.text);
  if (text.find_first_not_of("* \t") != std::string::npos) return false;
  const auto stars = static_cast<std::size_t>(std::count(text.begin(), text.end(), '*'));
  if (stars < frame_stars / 2) return false;
  finding& f = note(c, finding_kind::near_frame, 1,
                    {what(c), std::to_string(stars), std::to_string(frame_stars)});
  if (whole_line(c)) f.repair = {replace_line(c, frame_text())};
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
    note(c, finding_kind::text_before_box, 0).never_shown = {{place(i), place(i)}};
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
    finding& f = note(chunks_[i], finding_kind::blank_line_after_heading, 0);
    f.shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
    // Not where the frame line is the top one of a heading after it.
    if (whole_line(chunks_[i]) && chunks_[i].ends_line && !is_star(i + 2)) {
      f.repair = {{{chunks_[i].line, 1}, {chunks_[i].line + 1, 1}, ""}};
    }
    return;
  }
  finding& f = note(chunks_[i], finding_kind::line_after_heading, 0, {what(chunks_[i])});
  f.shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
  // A frame line under the heading, where the line after it is no heading
  // of its own.
  const chunk& h = chunks_[box_heading_];
  if (heading_after_frame_ && !chunks_[i].star && h.column == 1 && h.ends_line &&
      chunks_[i].column == 1) {
    f.repair = {{{chunks_[i].line, 1}, {chunks_[i].line, 1}, frame_text() + "\n"}};
  }
}

void box_judge::second_heading(std::size_t i) {
  const std::size_t first_heading = box_heading_;
  heading(i);
  const bool own_keys = headings_.last_section().line == chunks_[i].line &&
                        headings_.last_section().column == chunks_[i].column;
  note(chunks_[i], finding_kind::second_heading, (is_frame(i + 1) ? 1u : 0u) + (own_keys ? 0u : 2u))
      .shows = {{place(i), false}, {place(first_heading), true}, {place(i), false}};
}

void box_judge::heading_without_frame(std::size_t i) {
  const bool shown = headings_.owners().any_by_a_word();
  if (i != 0 && last_outside_box_ == i - 1 && headings_.owners().last_by_a_word()) {
    note(chunks_[i], finding_kind::heading_without_frame, 0);
  } else if (shown) {
    note(chunks_[i], finding_kind::heading_without_frame, 1).shows = {{place(i), false}};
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
      finding& f = note(c, finding_kind::frame_without_line_end, 0);
      f.shows = {{place(i), false}, {place(box_heading_), true}, {place(i), false}};
      f.repair = {{{c.line, end_column(c)}, {c.line, end_column(c)}, "\n"}};
    }
    const std::size_t top = box_heading_ - 1;
    if (frame_ == top && is_frame(top) && !word_findable(top - 1) &&
        without_line_end(shown_part(chunks_[top].text)) != without_line_end(shown_part(c.text))) {
      const chunk& t = chunks_[top];
      finding& f = note(t, finding_kind::top_frame_lost, t.column == 1 ? 0 : 1);
      f.never_shown = {{place(top), place(top)}};
      // Where neither frame holds a word: the top one is never shown, and
      // the one under the heading is shown twice already.
      if (whole_line(t) && t.ends_line && whole_line(c) && stars_only(t.text) != 0 &&
          stars_only(c.text) != 0) {
        f.repair = {replace_line(t, without_line_end(c.text))};
      }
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
  lost_finding_ = {c.line, c.column, finding_kind::frame_opens_no_box, ""};
  lost_finding_.never_shown = {{place(i), place(i)}};
  losing_ = true;
  lost_from_ = i;
}

void box_judge::lose_up_to_star_line(std::size_t i) {
  if (i == lost_from_) return;
  if (is_star(i)) {
    end_lost_text(i - 1);
  } else if (!is_blank_line(chunks_[i].text)) {
    lost_finding_.text =
        message_of(finding_kind::frame_opens_no_box, lost_finding_.column == 1 ? 1 : 3);
    lost_finding_.never_shown.back().last = {0, 0};
    held_.push_back(std::move(lost_finding_));
    losing_ = false;
  }
}

void box_judge::end_lost_text(std::size_t last) {
  lost_finding_.text =
      message_of(finding_kind::frame_opens_no_box, lost_finding_.column == 1 ? 0 : 2);
  lost_finding_.never_shown.back().last = place(last);
  held_.push_back(std::move(lost_finding_));
  losing_ = false;
}

void box_judge::outside_box(std::size_t i) {
  const chunk& c = chunks_[i];
  const std::string keyword_text = without_line_end(keyword_text_of(c.text));
  std::size_t form = 0;
  if (keyword_text == frame_keyword_text) {
    form = 0;
  } else if (!word_findable(i)) {
    form = 1;
  } else {
    // A star line before it, or the section's own heading, may take the
    // key first and show this line as one of theirs; its second character
    // is shown changed.
    form = (i + 1 < chunks_.size() ? 2u : 4u) + (c.text.size() > 1 && c.text[1] != ' ' ? 1u : 0u);
    // Its makeshift section takes the keys found in it too.
    const std::vector<std::string> words = words_of(keyword_part(keyword_text));
    headings_.owners().add(keyword_text, headings_.shown_by_some_key(words));
    last_outside_box_ = i;
  }
  note(c, finding_kind::star_outside_box, form,
       {what(c), form == 0 ? std::string(frame_keyword_text) : keyword_text});
  state_ = state::body;
}

void box_judge::heading(std::size_t i) {
  const chunk& c = chunks_[i];
  const bool after_frame = state_ == state::frame;
  heading_after_frame_ = after_frame;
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
    note(c, finding_kind::long_frame, 0, {std::to_string(line_chars), std::to_string(c.column)});
    return;
  }
  note(c, finding_kind::no_keywords, c.text.size() > 1 && c.text[1] == '\n' ? 0 : 1,
       {frame_keyword_text});
}

void box_judge::end() {
  if (losing_) end_lost_text(chunks_.size() - 1);
  if (state_ == state::heading && box_findable_ && box_heading_ + 1 == chunks_.size()) {
    const chunk& h = chunks_[box_heading_];
    finding& f = note(h, finding_kind::heading_last_line, 0);
    f.shows = {{place(box_heading_), true}};
    if (heading_after_frame_ && h.column == 1) {
      f.repair = {h.ends_line ? text_edit{{h.line + 1, 1}, {h.line + 1, 1}, frame_text() + "\n"}
                              : text_edit{{h.line, end_column(h)},
                                          {h.line, end_column(h)},
                                          "\n" + frame_text() + "\n"}};
    }
  }
}

}  // namespace check_detail
