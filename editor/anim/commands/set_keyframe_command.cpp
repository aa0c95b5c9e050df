/*
 * Adds or replaces the keyframe at one frame of a segment as an undoable step, and merges a run of
 * nudges into a single step. keyframeIn runs at construction for both the title and before_. An
 * empty before_ therefore means the slot was empty, and undo clears it again. The undo stack
 * offers each new command of the same id to the one before it through mergeWith.
 */
#include "set_keyframe_command.h"

namespace quorvale {
namespace {

// Returns a copy of the keyframe, or nothing when the label has no segment or the frame holds no
// keyframe.
std::optional<AnimKeyframe> keyframeIn(const AnimProject& project, const std::u16string& label,
                                       int32_t frame) {
    const AnimSegment* segment = project.segments.find(label);
    const AnimKeyframe* key = segment ? segment->keyframeAt(frame) : nullptr;
    return key ? std::optional<AnimKeyframe>(*key) : std::nullopt;
}

} // namespace

SetKeyframeCommand::SetKeyframeCommand(AnimProject& project, std::u16string label, int32_t frame,
                                       const AnimKeyframe& key, bool nudged,
                                       ChangeListener<AnimChange>& page)
    : DocumentCommand(keyframeIn(project, label, frame) ? QStringLiteral("修改关键帧")
                                                        : QStringLiteral("添加关键帧"),
                      page, AnimChange{AnimChange::Kind::Timeline, label, frame}),
      project_(project), label_(std::move(label)), frame_(frame), after_(key), nudged_(nudged),
      before_(keyframeIn(project, label_, frame)) {}

void SetKeyframeCommand::apply() {
    project_.setKeyframe(label_, frame_, after_);
}

void SetKeyframeCommand::revert() {
    if (before_)
        project_.setKeyframe(label_, frame_, *before_);
    else
        project_.clearKeyframe(label_, frame_);
}

bool SetKeyframeCommand::changes() const {
    // An added keyframe always counts as a change; a replaced one counts only when its values
    // differ from the old ones.
    return !before_ || !(*before_ == after_);
}

bool SetKeyframeCommand::mergeWith(const QUndoCommand* other) {
    // The static_cast relies on every command with id kId being a SetKeyframeCommand.
    const auto* next = static_cast<const SetKeyframeCommand*>(other);
    // Merges only a nudge of the same project, segment and frame that keeps the cell. For example,
    // a keyframe of cell 3 nudged twice with W becomes one step.
    if (!next->nudged_ || &next->project_ != &project_ || next->label_ != label_ ||
        next->frame_ != frame_ || next->after_.cell != after_.cell)
        return false;
    // before_ stays from the first command of the run, so undoing the merged step returns to the
    // keyframe as it was before the whole run.
    after_ = next->after_;
    // Nudged back to where the keyframe was: no step at all.
    setObsolete(!changes());
    return true;
}

} // namespace quorvale
