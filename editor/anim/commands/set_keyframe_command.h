// SetKeyframeCommand: the keyframe "添加/修改" at the slider's frame
// ("添加关键帧" in an empty slot, "修改关键帧" over a keyframe). A run of
// nudges (the arrow keys or W/A/S/D, then "添加/修改") on one keyframe is one
// step: a change that only moves the keyframe's destination by nudging
// merges with the change of the same keyframe just before it.
#pragma once

#include "../../history/document_command.h"
#include "../anim_project.h"
#include "anim_change.h"

#include <optional>

namespace quorvale {

class SetKeyframeCommand : public DocumentCommand<AnimChange> {
public:
    /// `frame` lies within the segment `label`'s frames. `nudged`: the
    /// keyframe in the boxes was changed only by the nudging keys since a
    /// keyframe was last set or the slider moved.
    SetKeyframeCommand(AnimProject& project, std::u16string label, int32_t frame,
                       const AnimKeyframe& key, bool nudged, ChangeListener<AnimChange>& page);

    bool changes() const override;
    int id() const override { return kId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    static constexpr int kId = 1;

    void apply() override;
    void revert() override;

    AnimProject& project_;
    std::u16string label_;
    int32_t frame_;
    AnimKeyframe after_;
    bool nudged_;
    std::optional<AnimKeyframe> before_;
};

} // namespace quorvale
