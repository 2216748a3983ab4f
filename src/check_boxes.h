// zelman-check's judge of frames and boxes: the walk through a manual, box by box.
#ifndef ZELMAN_CHECK_BOXES_H_
#define ZELMAN_CHECK_BOXES_H_

#include <cstddef>
#include <string>
#include <vector>

#include "check_headings.h"
#include "check_lines.h"

namespace check_detail {

// Walks the chunks of one manual as an author lays a manual out (a box of
// frame line, heading line and frame line, then the body) and reports where
// zelman will read it otherwise.
class box_judge : public judge {
  enum class state {
    before_box,  // no box yet
    frame,       // after a frame line: a heading follows
    heading,     // after a box's heading: its frame line should follow
    body,        // in a section's body, or after a line outside a box
  };
  enum class kind { frame, near_frame, star, text };

 public:
  box_judge(check_context& context, heading_judge& headings)
      : judge(context), headings_(headings) {}

  // The line from which findings wait for a frame line's that opens no
  // box, or none.
  std::size_t holding_from() const { return losing_ ? lost_finding_.line : none; }
  // At the manual's end.
  void end();

  bool any_findable() const;

  // A manual saved with a byte order mark begins with three bytes of text.
  void check_byte_order_mark();

  // The chunk `i`: its place in a box, and what that makes of it.
  void walk(std::size_t i);

 private:
  // A line of stars that falls short of a frame line: reported, and taken as
  // the frame line its author meant where a heading stands beside it.
  bool near_frame(std::size_t i);

  // Stars with blanks among them over a heading: a frame line its author
  // broke, taken as the frame line meant.
  bool broken_frame(std::size_t i);

  kind kind_of(std::size_t i);

  void star_line(std::size_t i);

  // The first line of a box's body is shown as its frame.
  void line_after_heading(std::size_t i);

  // A heading under another in one box: the first's keys show it in the
  // place of the frame lines.
  void second_heading(std::size_t i);

  // A heading that a frame line follows but none precedes: zelman shows its
  // box all the same.
  void heading_without_frame(std::size_t i);

  void frame_line(std::size_t i, bool near);

  // The lines after a frame line that opens no box are lost up to the next
  // star line. The finding is whole at the first of them that holds text.
  void lose_up_to_star_line(std::size_t i);

  // The lines lost are blank, up to chunk `last`.
  void end_lost_text(std::size_t last);

  void outside_box(std::size_t i);

  // A box's heading: its findings, and its section for the table of
  // contents.
  void heading(std::size_t i);

  // A lone star, or a heading whose keyword text is the frame lines' own.
  void heading_without_keywords(std::size_t i, bool after_frame);

  void walk_line(std::size_t i);

  heading_judge& headings_;
  bool any_findable_ = false;
  // The finding of a frame line that opens no box, while the blank lines
  // after it are read.
  finding lost_finding_ = {0, 0, finding_kind::frame_opens_no_box, ""};
  bool losing_ = false;
  std::size_t lost_from_ = none;
  state state_ = state::before_box;
  std::size_t frame_ = none;     // the last frame line
  std::size_t box_heading_ = 0;  // the last box's heading
  // A key without blanks or stars finds that heading: one of its words, or
  // some key at all.
  bool box_findable_ = false;
  bool box_owns_ = false;
  // The box's heading follows a frame line: only then does a frame line
  // added under it close the box it opens, and no other heading's.
  bool heading_after_frame_ = false;
  std::size_t last_outside_box_ = none;  // the last star line outside a box that a key finds
  bool text_before_box_ = false;
};

}  // namespace check_detail

#endif  // ZELMAN_CHECK_BOXES_H_
