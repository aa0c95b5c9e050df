// PageView: what the shared view controls show of one page (zoom, scroll
// offsets, content size, timeline). The page owns it; EditorPage's view
// operations are the only code that changes it, and they show each change
// on the controls while the page is shown.
#pragma once

#include <cstdint>

namespace quorvale {

class FrameList;

class PageView {
public:
    /// 1, 2, 4 or 8.
    int32_t zoom() const { return zoom_; }
    /// Content pixels, zero or negative: canvas x = zoom * (content x + offsetX).
    int32_t offsetX() const { return offsetX_; }
    int32_t offsetY() const { return offsetY_; }
    /// The size of what the page shows, in content pixels: the scroll extent.
    int32_t contentWidth() const { return contentWidth_; }
    int32_t contentHeight() const { return contentHeight_; }
    /// The slider position kept while the page is hidden, and the frame
    /// chosen through setTimeline; -1 none.
    int32_t timelinePosition() const { return timelinePosition_; }
    /// The page's frame list on the timeline slider (owned by the page), or none.
    const FrameList* timeline() const { return timeline_; }

    bool operator==(const PageView& o) const {
        return zoom_ == o.zoom_ && offsetX_ == o.offsetX_ && offsetY_ == o.offsetY_ &&
               contentWidth_ == o.contentWidth_ && contentHeight_ == o.contentHeight_ &&
               timelinePosition_ == o.timelinePosition_ && timeline_ == o.timeline_;
    }
    bool operator!=(const PageView& o) const { return !(*this == o); }

private:
    friend class EditorPage;

    int32_t zoom_ = 1;
    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    int32_t contentWidth_ = 0;
    int32_t contentHeight_ = 0;
    int32_t timelinePosition_ = -1;
    const FrameList* timeline_ = nullptr;
};

} // namespace quorvale
