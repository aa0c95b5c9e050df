// Test-mode playback: one timeline frame per tick of the frame loop.
#pragma once

#include "anim_segment.h"

namespace quorvale {

class Playback {
public:
    /// Back to frame 0 (the play values carry over).
    void restart() { playFrame = 0; }

    /// One step over `segment` (nullptr: none chosen). Returns false, and
    /// changes nothing, when there is nothing to draw; otherwise takes the
    /// keyframe of the current frame if there is one, leaves the play values
    /// for the caller to draw and moves on one frame (back to 0 at the end
    /// when looping, staying on the last frame otherwise).
    bool step(const AnimSegment* segment);

    int32_t playFrame = 0;
    /// The last keyframe met; no cell until one has been met.
    int32_t playCell = -1;
    int32_t playDestX = 0;
    int32_t playDestY = 0;
};

} // namespace quorvale
