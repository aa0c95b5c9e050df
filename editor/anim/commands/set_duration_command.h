// SetDurationCommand: "设置" of the chosen segment's duration and loop flag
// ("设置动画持续时间"). Undone, the keyframes a shorter duration dropped are
// back.
#pragma once

#include "../../history/document_command.h"
#include "../anim_project.h"
#include "anim_change.h"

namespace quorvale {

class SetDurationCommand : public DocumentCommand<AnimChange> {
public:
    /// `label` names a segment of the project.
    SetDurationCommand(AnimProject& project, std::u16string label, int32_t frames, bool loop,
                       ChangeListener<AnimChange>& page);

    bool changes() const override;

private:
    void apply() override;
    void revert() override;

    AnimProject& project_;
    std::u16string label_;
    int32_t frames_;
    bool loop_;
    AnimSegment before_; ///< the segment as it was, keyframes and all
};

} // namespace quorvale
