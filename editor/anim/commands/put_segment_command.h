// PutSegmentCommand: "添加/修改" of a segment. A new label adds the segment
// ("添加Segment"); an existing one takes the new grid ("修改Segment").
#pragma once

#include "../../history/document_command.h"
#include "../anim_project.h"
#include "anim_change.h"

#include <optional>

namespace quorvale {

class PutSegmentCommand : public DocumentCommand<AnimChange> {
public:
    /// `label` and `grid` are ones the project accepts (AnimProject::acceptsSegment).
    PutSegmentCommand(AnimProject& project, std::u16string label, const AnimGrid& grid,
                      ChangeListener<AnimChange>& page);

    bool changes() const override;

private:
    void apply() override;
    void revert() override;

    AnimProject& project_;
    std::u16string label_;
    AnimGrid grid_;
    std::optional<AnimGrid> before_; ///< the grid of a segment already there
};

} // namespace quorvale
