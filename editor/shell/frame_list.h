// A timeline of frames, some of which hold a keyframe: what a page shows on
// the timeline slider.
#pragma once

#include <cstdint>

namespace quorvale {

class FrameList {
public:
    virtual ~FrameList() = default;
    /// N: the number of frames.
    virtual int32_t frameCount() const = 0;
    /// The largest index <= p whose entry is set, or -1.
    virtual int32_t setAtOrBefore(int32_t p) const = 0;
    /// The smallest index > p whose entry is set, or frameCount().
    virtual int32_t nextSetAfter(int32_t p) const = 0;
};

} // namespace quorvale
