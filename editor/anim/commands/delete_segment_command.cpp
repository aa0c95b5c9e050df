/*
 * Deletes a whole segment as an undoable step. The constructor copies the segment, including its
 * grid, duration and keyframes, and records its place in its bucket, so undo can reinsert it where
 * it was.
 */
#include "delete_segment_command.h"

namespace quorvale {

DeleteSegmentCommand::DeleteSegmentCommand(AnimProject& project, std::u16string label,
                                           ChangeListener<AnimChange>& page)
    : DocumentCommand(QStringLiteral("删除Segment"), page,
                      AnimChange{AnimChange::Kind::Segment, label, -1}),
      project_(project), label_(std::move(label)), segment_(*project.segments.find(label_)),
      place_(project.segments.placeOf(label_)) {}

void DeleteSegmentCommand::apply() {
    project_.deleteSegment(label_);
}

void DeleteSegmentCommand::revert() {
    // putAt is used with the saved place rather than plain put, so the table's order, and with it
    // the file and script order, is as before the deletion.
    project_.segments.putAt(label_, segment_, place_);
}

} // namespace quorvale
