/*
 * Adds a segment or changes its grid as one undoable step. gridIn is called twice at construction,
 * both times before apply runs: once to pick the title and once to fill before_. An empty before_
 * therefore marks an added segment. Undo deletes an added segment; for a changed one it restores
 * only the grid, so its duration, loop and keyframes are left as they are.
 */
#include "put_segment_command.h"

namespace quorvale {
namespace {

// Returns a copy of the segment's grid, or nothing when the label has no segment.
std::optional<AnimGrid> gridIn(const AnimProject& project, const std::u16string& label) {
    const AnimSegment* segment = project.segments.find(label);
    return segment ? std::optional<AnimGrid>(gridOf(*segment)) : std::nullopt;
}

} // namespace

// The title is chosen from `label` before it is moved; before_ then reads label_, because `label`
// has been moved from by that point.
PutSegmentCommand::PutSegmentCommand(AnimProject& project, std::u16string label,
                                     const AnimGrid& grid, ChangeListener<AnimChange>& page)
    : DocumentCommand(gridIn(project, label) ? QStringLiteral("修改Segment")
                                             : QStringLiteral("添加Segment"),
                      page, AnimChange{AnimChange::Kind::Segment, label, -1}),
      project_(project), label_(std::move(label)), grid_(grid), before_(gridIn(project, label_)) {}

void PutSegmentCommand::apply() {
    project_.putSegment(label_, grid_);
}

void PutSegmentCommand::revert() {
    if (!before_) {
        project_.deleteSegment(label_);
        return;
    }
    // The grid it had, as read from a file too, whatever its values.
    if (AnimSegment* segment = project_.segments.find(label_))
        setGrid(*segment, *before_);
}

bool PutSegmentCommand::changes() const {
    // An added segment always counts as a change; an existing one counts only when at least one of
    // its eight grid values differs.
    return !before_ || !(*before_ == grid_);
}

} // namespace quorvale
