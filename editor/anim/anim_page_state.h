// What the animation page shows beside its document: the mode, the layout
// values typed, the keyframe being edited and the segment chosen. Plain
// values, so that what the page shows can be kept and compared.
#pragma once

#include "segment_table.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvale {

/// The page's three modes, in the order of its mode box.
enum class AnimMode { Coordinates = 0, Timeline = 1, Test = 2 };

/// The eight layout values, in box order (1038 to 1045).
enum class AnimLayoutValue {
    OriginX,
    OriginY,
    CellWidth,
    CellHeight,
    HSpacing,
    VSpacing,
    CellsPerRow,
    RowCount,
};

struct AnimPageState {
    AnimMode mode = AnimMode::Coordinates;
    AnimGrid layout; ///< the layout values, kept apart from any segment
    /// The grid is drawn green (the last layout value typed equals the
    /// chosen segment's) or red.
    bool layoutMatches = false;
    /// The cell the keyframe buttons write; -1 no cell. None chosen yet: -1.
    int32_t selectedCell = -1;
    int32_t destX = 0;
    int32_t destY = 0;
    /// The label of the segment chosen in the list; none when no segment is.
    std::optional<std::u16string> current;

    /// Stores one layout value; the grid matches when a segment is chosen
    /// (`chosen`, nullptr for none) and this value equals the segment's (the
    /// other seven are not compared).
    void setLayoutValue(AnimLayoutValue which, int32_t value, const AnimSegment* chosen);

    bool operator==(const AnimPageState& o) const;
    bool operator!=(const AnimPageState& o) const { return !(*this == o); }
};

} // namespace quorvale
