// What the animation page shows after one of its changes is undone or redone.
#pragma once

#include <cstdint>
#include <string>

namespace quorvale {

struct AnimChange {
    enum class Kind {
        Segment,  ///< a segment put or deleted: the coordinate mode, the segment chosen
        Timeline, ///< a duration or keyframe: the timeline mode, the segment chosen
    };
    Kind kind = Kind::Segment;
    std::u16string label;
    /// The keyframe's frame, where the slider goes; -1 for none.
    int32_t frame = -1;
};

} // namespace quorvale
