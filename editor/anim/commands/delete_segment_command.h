// DeleteSegmentCommand: "删除" of a segment, with its duration and keyframes
// ("删除Segment"). Undone, it is back in its place in the table's order.
#pragma once

#include "../../history/document_command.h"
#include "../anim_project.h"
#include "anim_change.h"

namespace quorvale {

class DeleteSegmentCommand : public DocumentCommand<AnimChange> {
public:
    /// `label` names a segment of the project.
    DeleteSegmentCommand(AnimProject& project, std::u16string label,
                         ChangeListener<AnimChange>& page);

    bool changes() const override { return true; }

private:
    void apply() override;
    void revert() override;

    AnimProject& project_;
    std::u16string label_;
    AnimSegment segment_;
    int64_t place_; ///< its place in its bucket of the table
};

} // namespace quorvale
