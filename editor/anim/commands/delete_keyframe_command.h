// DeleteKeyframeCommand: the keyframe "删除" at the slider's frame ("删除关键帧").
#pragma once

#include "../../history/document_command.h"
#include "../anim_project.h"
#include "anim_change.h"

namespace quorvale {

class DeleteKeyframeCommand : public DocumentCommand<AnimChange> {
public:
    /// Slot `frame` of the segment `label` holds a keyframe.
    DeleteKeyframeCommand(AnimProject& project, std::u16string label, int32_t frame,
                          ChangeListener<AnimChange>& page);

    bool changes() const override { return true; }

private:
    void apply() override;
    void revert() override;

    AnimProject& project_;
    std::u16string label_;
    int32_t frame_;
    AnimKeyframe before_;
};

} // namespace quorvale
