/*
 * Sets a segment's duration and loop flag as an undoable step. The whole segment is copied at
 * construction, so undo brings back any keyframes that a shorter duration removed.
 */
#include "set_duration_command.h"

namespace quorvale {

SetDurationCommand::SetDurationCommand(AnimProject& project, std::u16string label, int32_t frames,
                                       bool loop, ChangeListener<AnimChange>& page)
    : DocumentCommand(QStringLiteral("设置动画持续时间"), page,
                      AnimChange{AnimChange::Kind::Timeline, label, -1}),
      project_(project), label_(std::move(label)), frames_(frames), loop_(loop),
      before_(*project.segments.find(label_)) {}

void SetDurationCommand::apply() {
    project_.setDuration(label_, frames_, loop_);
}

void SetDurationCommand::revert() {
    // The whole saved segment replaces the current one, keyframes included, rather than only the
    // duration being reset.
    if (AnimSegment* segment = project_.segments.find(label_))
        *segment = before_;
}

bool SetDurationCommand::changes() const {
    // Keyframes lie before the duration, so only a new duration drops any.
    AnimSegment after = before_;
    // The new values are tried on a copy, so the comparison uses what setFrameCount actually
    // stores, not the raw arguments.
    after.setFrameCount(frames_, loop_);
    return after.frameCount() != before_.frameCount() || after.loop() != before_.loop();
}

} // namespace quorvale
