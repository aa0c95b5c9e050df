/*
 * Places the cells of a segment's grid on the sheet and keeps its keyframe map within its frame
 * count. Keyframes are stored only for filled slots, keyed by frame, so the lookups work from the
 * map's ordered bounds.
 */
#include "anim_segment.h"

namespace quorvale {

bool AnimSegment::cellRect(int32_t cell, CellRect& rect) const {
    if (cellsPerRow <= 0)
        return false;
    // C++ division truncates toward zero; the remainder takes the index's sign.
    const int64_t column = cell % cellsPerRow;
    const int64_t row = cell / cellsPerRow;
    // The sums and products are worked in int64, so large grid values do not overflow.
    rect.left = originX + column * (static_cast<int64_t>(cellWidth) + hSpacing);
    rect.top = originY + row * (static_cast<int64_t>(cellHeight) + vSpacing);
    rect.right = rect.left + cellWidth;
    rect.bottom = rect.top + cellHeight;
    return true;
}

void AnimSegment::setFrameCount(int32_t count, bool loop) {
    setFrameCountAndLoopByte(count, loop ? 1 : 0);
}

void AnimSegment::setFrameCountAndLoopByte(int32_t count, uint8_t loop) {
    frameCount_ = count < 0 ? 0 : count;
    // Every stored slot stays within 0 to the new count minus 1.
    keyframes_.erase(keyframes_.lower_bound(frameCount_), keyframes_.end());
    loop_ = loop;
}

bool AnimSegment::setKeyframe(int32_t frame, int32_t cell, int32_t destX, int32_t destY) {
    if (frame < 0 || frame >= frameCount_)
        return false;
    keyframes_[frame] = AnimKeyframe{cell, destX, destY};
    return true;
}

bool AnimSegment::clearKeyframe(int32_t frame) {
    if (frame < 0 || frame >= frameCount_)
        return false;
    keyframes_.erase(frame);
    return true;
}

const AnimKeyframe* AnimSegment::keyframeAt(int32_t frame) const {
    const auto found = keyframes_.find(frame);
    return found == keyframes_.end() ? nullptr : &found->second;
}

const AnimKeyframe* AnimSegment::keyframeInEffect(int32_t frame, int32_t* slot) const {
    // upper_bound is the first slot after frame; the one before it, if any, is the nearest at or
    // before it.
    auto after = keyframes_.upper_bound(frame);
    if (after == keyframes_.begin())
        return nullptr;
    --after;
    if (slot)
        *slot = after->first;
    return &after->second;
}

int32_t AnimSegment::nextKeyframe(int32_t frame) const {
    const auto next = keyframes_.upper_bound(frame);
    // Example: keyframes at 2 and 7 with 10 frames: after 2 gives 7, after 7 gives 10.
    return next == keyframes_.end() ? frameCount_ : next->first;
}

} // namespace quorvale
