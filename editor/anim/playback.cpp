/*
 * Advances test-mode playback by one frame. The play values take each keyframe that is met, and
 * playFrame then wraps to 0 or stays on the last frame.
 */
#include "playback.h"

namespace quorvale {

bool Playback::step(const AnimSegment* segment) {
    if (!segment || playFrame < 0 || playFrame >= segment->frameCount())
        return false;
    if (const AnimKeyframe* key = segment->keyframeAt(playFrame)) {
        playCell = key->cell;
        playDestX = key->destX;
        playDestY = key->destY;
    }
    ++playFrame;
    if (playFrame >= segment->frameCount())
        playFrame = segment->loops() ? 0 : segment->frameCount() - 1;
    return true;
}

} // namespace quorvale
