// The segments of one image, by label, in name-table order.
#pragma once

#include "../common/name_table.h"
#include "anim_segment.h"

#include <string>

namespace quorvale {

using SegmentTable = NameTable<AnimSegment>;

/// The eight grid values of a segment, in file order.
struct AnimGrid {
    int32_t originX = 0, originY = 0, cellWidth = 0, cellHeight = 0;
    int32_t hSpacing = 0, vSpacing = 0, cellsPerRow = 0, rowCount = 0;

    bool operator==(const AnimGrid& other) const;
};

/// The grid values one by one, in file order (also the order of the
/// animation page's layout boxes).
inline constexpr int32_t AnimGrid::*kAnimGridValues[8] = {
    &AnimGrid::originX,  &AnimGrid::originY,  &AnimGrid::cellWidth,   &AnimGrid::cellHeight,
    &AnimGrid::hSpacing, &AnimGrid::vSpacing, &AnimGrid::cellsPerRow, &AnimGrid::rowCount};

/// The grid of `segment`.
AnimGrid gridOf(const AnimSegment& segment);

/// The grid of `segment` becomes `grid`, whatever its values.
void setGrid(AnimSegment& segment, const AnimGrid& grid);

/// Creates the segment `label` with `grid`, or gives an existing one the new
/// grid (its duration, loop and keyframes stay). Nothing happens for an
/// empty label or a cell size, cells per row or row count not above 0.
bool putSegment(SegmentTable& table, const std::u16string& label, const AnimGrid& grid);

/// Whether the engine can jump to `label`: not empty, and without white
/// space (controls and blanks up to U+0020, and the Unicode blanks such as
/// U+3000), "|" or "`", which end a label or a tag value in a script.
bool isJumpableLabel(const std::u16string& label);

/// Frees the segment `label`; false when there is none.
bool deleteSegment(SegmentTable& table, const std::u16string& label);

} // namespace quorvale
