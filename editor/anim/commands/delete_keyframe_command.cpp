/*
 * Deletes one keyframe of a segment as an undoable step. It keeps a copy of the keyframe so that
 * undo puts the same values back in the same slot.
 */
#include "delete_keyframe_command.h"

namespace quorvale {

// The keyframe is copied here, while it still exists. The results of find and keyframeAt are
// dereferenced without a check, so the header's precondition must hold when the command is built.
DeleteKeyframeCommand::DeleteKeyframeCommand(AnimProject& project, std::u16string label,
                                             int32_t frame, ChangeListener<AnimChange>& page)
    : DocumentCommand(QStringLiteral("删除关键帧"), page,
                      AnimChange{AnimChange::Kind::Timeline, label, frame}),
      project_(project), label_(std::move(label)), frame_(frame),
      before_(*project.segments.find(label_)->keyframeAt(frame)) {}

void DeleteKeyframeCommand::apply() {
    project_.clearKeyframe(label_, frame_);
}

void DeleteKeyframeCommand::revert() {
    project_.setKeyframe(label_, frame_, before_);
}

} // namespace quorvale
