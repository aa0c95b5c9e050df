/*
 * Helpers over the segment table. They copy the eight grid values into and out of a segment,
 * compare grids, add a segment or give one a new grid, and check whether a label can be a script
 * jump target.
 */
#include "segment_table.h"

namespace quorvale {

void setGrid(AnimSegment& segment, const AnimGrid& grid) {
    segment.originX = grid.originX;
    segment.originY = grid.originY;
    segment.cellWidth = grid.cellWidth;
    segment.cellHeight = grid.cellHeight;
    segment.hSpacing = grid.hSpacing;
    segment.vSpacing = grid.vSpacing;
    segment.cellsPerRow = grid.cellsPerRow;
    segment.rowCount = grid.rowCount;
}

bool AnimGrid::operator==(const AnimGrid& other) const {
    // The comparison walks the member-pointer list, so a grid value added to kAnimGridValues is
    // compared too.
    for (int32_t AnimGrid::*value : kAnimGridValues)
        if (this->*value != other.*value)
            return false;
    return true;
}

AnimGrid gridOf(const AnimSegment& segment) {
    return AnimGrid{segment.originX,  segment.originY,  segment.cellWidth,   segment.cellHeight,
                    segment.hSpacing, segment.vSpacing, segment.cellsPerRow, segment.rowCount};
}

bool putSegment(SegmentTable& table, const std::u16string& label, const AnimGrid& grid) {
    // Only cell sizes and counts that are zero or negative are rejected. Origin and spacing may
    // take any value, negatives included.
    if (label.empty() || grid.cellWidth <= 0 || grid.cellHeight <= 0 || grid.cellsPerRow <= 0 ||
        grid.rowCount <= 0)
        return false;
    if (AnimSegment* existing = table.find(label)) {
        setGrid(*existing, grid);
        return true;
    }
    AnimSegment segment;
    setGrid(segment, grid);
    // A new label goes through put, whereas file reading uses putBack.
    table.put(label, std::move(segment));
    return true;
}

bool isJumpableLabel(const std::u16string& label) {
    if (label.empty())
        return false;
    for (char16_t unit : label) {
        // Every unit up to 0x20 counts as blank, so tab, CR, LF and the other controls rule a
        // label out. Together with these, the remaining units are the characters Unicode marks as
        // white space. Units are checked one at a time, so surrogate pairs pass.
        const bool blank = unit <= 0x20 || unit == 0x85 || unit == 0xA0 || unit == 0x1680 ||
                           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
                           unit == 0x202F || unit == 0x205F || unit == 0x3000;
        if (blank || unit == u'|' || unit == u'`')
            return false;
    }
    return true;
}

bool deleteSegment(SegmentTable& table, const std::u16string& label) {
    return table.remove(label);
}

} // namespace quorvale
