/*
 * Stores one typed layout value through the member pointer its enum selects, and compares page
 * states field by field.
 */
#include "anim_page_state.h"

namespace quorvale {

void AnimPageState::setLayoutValue(AnimLayoutValue which, int32_t newValue,
                                   const AnimSegment* chosen) {
    int32_t AnimGrid::*const value = kAnimGridValues[static_cast<int>(which)];
    layout.*value = newValue;
    // Only this one value is compared, so with no segment chosen the grid is always red.
    layoutMatches = chosen && gridOf(*chosen).*value == newValue;
}

bool AnimPageState::operator==(const AnimPageState& o) const {
    return mode == o.mode && layout == o.layout && layoutMatches == o.layoutMatches &&
           selectedCell == o.selectedCell && destX == o.destX && destY == o.destY &&
           current == o.current;
}

} // namespace quorvale
