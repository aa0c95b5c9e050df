// The shared view controls: zoom, scroll bars, timeline slider, info box.
#include "../gui/gui_fixture.h"
#include "forms/trackbar.h"
#include "render/renderer.h"
#include "shell/page_host.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

using quorvale_test::TestFrames;
using quorvale_test::TestPage;

/// A host on real controls with an 800 x 600 canvas and two test pages.
class PageHostTest : public ::testing::Test {
protected:
    // The zoom box items 1, 2, 4 and 8 map each index to a zoom. The 20 passed to init is the
    // frame length that the info text reports as 20ms, with an 800 x 600 canvas, and the slider is
    // given the canvas's width.
    void SetUp() override {
        window_.resize(1200, 900);
        zoomBox_ = new QComboBox(&window_);
        for (const char* text : {"1", "2", "4", "8"})
            zoomBox_->addItem(text);
        hScroll_ = new QScrollBar(Qt::Horizontal, &window_);
        vScroll_ = new QScrollBar(Qt::Vertical, &window_);
        slider_ = new Trackbar(&window_);
        slider_->setGeometry(0, 0, 800, 35);
        info_ = new QPlainTextEdit(&window_);
        host_.init(&renderer_, 20, 800, 600, zoomBox_, hScroll_, vScroll_, slider_, info_);
        // a_ becomes page 0 and b_ page 1, in the order they are added.
        for (TestPage* page : {&a_, &b_}) {
            page->setParent(&window_);
            host_.addPage(page);
        }
    }

    // window_ is declared first, so it is destroyed last. It owns the controls made with new,
    // while a_ and b_ are destroyed before it and leave it as they go.
    QWidget window_;
    QComboBox* zoomBox_;
    QScrollBar* hScroll_;
    QScrollBar* vScroll_;
    Trackbar* slider_;
    QPlainTextEdit* info_;
    Renderer renderer_;
    PageHost host_;
    TestPage a_, b_;
};

TEST_F(PageHostTest, StartsWithNothingShown) {
    EXPECT_EQ(host_.currentPage(), -1);
    EXPECT_FALSE(hScroll_->isEnabled());
    EXPECT_FALSE(vScroll_->isEnabled());
    EXPECT_EQ(slider_->maximum(), 0);
    // With no page shown, a zoom choice changes only the box's selection.
    zoomBox_->setCurrentIndex(2);
    host_.onZoomSelected();
    EXPECT_EQ(a_.view().zoom(), 1);
    // With no page shown, a scroll moves nothing.
    host_.onHScroll(kLineDown, 0);
    EXPECT_EQ(a_.view().offsetX(), 0);
    EXPECT_FALSE(a_.isVisible());
}

// The horizontal range is content width times zoom minus the canvas width: 1000 - 800 = 200 at
// zoom 1 and 2000 - 800 = 1200 at zoom 2. The bar counts screen pixels and the offset counts
// content pixels, so a bar value of 1200 at zoom 2 is an offset of -600.
TEST_F(PageHostTest, ScrollRangesFollowTheZoom) {
    host_.showPage(0);
    a_.setContentSize(1000, 100);
    a_.resetView();
    EXPECT_TRUE(hScroll_->isEnabled());
    EXPECT_EQ(hScroll_->maximum(), 200);
    EXPECT_FALSE(vScroll_->isEnabled()) << "content narrower than the canvas";
    EXPECT_EQ(vScroll_->value(), 0);
    zoomBox_->setCurrentIndex(1);
    host_.onZoomSelected();
    EXPECT_EQ(a_.view().zoom(), 2);
    EXPECT_EQ(hScroll_->maximum(), 1200);
    host_.onHScroll(kThumbTrack, 1200);
    EXPECT_EQ(a_.view().offsetX(), -600);
    EXPECT_EQ(hScroll_->value(), 1200);
    // Back to zoom 1: the offset is pulled back into range.
    zoomBox_->setCurrentIndex(0);
    host_.onZoomSelected();
    // At zoom 1, -600 lies beyond the range of 200, so it becomes -200.
    EXPECT_EQ(a_.view().offsetX(), -200);
    EXPECT_EQ(hScroll_->value(), 200);
}

TEST_F(PageHostTest, LineAndPageStepsAtZoomFour) {
    host_.showPage(0);
    a_.setContentSize(1000, 1000); // extent 4000 - 800 = 3200
    a_.resetView();
    a_.setZoom(4);
    // Each step holds a scroll code, a thumb position, the expected offset in content pixels and
    // the expected bar value in screen pixels.
    struct Step {
        uint32_t code, position;
        int32_t offset, scroll;
    };
    // A line moves 1 content pixel and a page 10, each content pixel being 4 screen pixels at zoom
    // 4. Both stop at 0 and at 800 = 3200 / 4. ThumbTrack 3195 rounds down to content pixel 798,
    // bar value 3192, and ThumbPosition changes nothing.
    for (const Step& s : {Step{kLineDown, 0, -1, 4}, Step{kLineDown, 0, -2, 8},
                          Step{kPageDown, 0, -12, 48}, Step{kLineUp, 0, -11, 44},
                          Step{kPageUp, 0, -1, 4}, Step{kPageUp, 0, 0, 0}, Step{kLineUp, 0, 0, 0},
                          Step{kThumbTrack, 3195, -798, 3192}, Step{kPageDown, 0, -800, 3200},
                          Step{kLineDown, 0, -800, 3200}, Step{kThumbPosition, 5, -800, 3200}}) {
        host_.onHScroll(s.code, s.position);
        EXPECT_EQ(a_.view().offsetX(), s.offset) << "code " << s.code;
        EXPECT_EQ(hScroll_->value(), s.scroll) << "code " << s.code;
    }
    // Page down near the end stops at the end, rounded down to a content pixel.
    a_.setContentSize(1001, 1000); // extent 3204 / 4 = 801
    a_.updateScrollBars();
    host_.onHScroll(kThumbTrack, 3168); // s 792; 802 * 4 > 3204
    host_.onHScroll(kPageDown, 0);
    EXPECT_EQ(a_.view().offsetX(), -801);
    EXPECT_EQ(hScroll_->value(), 3204);
    // The vertical bar steps the same way: one content pixel, 4 screen pixels.
    host_.onVScroll(kLineDown, 0);
    EXPECT_EQ(a_.view().offsetY(), -1);
    EXPECT_EQ(vScroll_->value(), 4);
}

TEST_F(PageHostTest, InfoTextDescribesTheRegionAroundTheCursor) {
    host_.showPage(0);
    // The timeline has ten 20 ms frames, key frames at 0 and 6 and the cursor on frame 3. The
    // region is bounded by the key frames around the cursor: frames 0 to 5, shown counted from 1
    // as frames 1 to 6 and 0 to 120 ms.
    TestFrames frames(10, {0, 6});
    a_.setTimeline(&frames, 3);
    // The slider has one position per frame plus one at the end, 0 to 10, which the page sees as
    // 11 positions.
    EXPECT_EQ(slider_->maximum(), 10);
    EXPECT_EQ(slider_->value(), 3);
    EXPECT_EQ(
        info_->toPlainText(),
        QStringLiteral("时间轴总长度：200ms 帧长度：20ms 共分为10帧\n"
                       "当前选中区域起点为第1帧开始(0ms) 终点为第6帧结束(120ms) 共6帧(120ms)\n"
                       "当前游标位于第4帧开始(60ms处)"));
    EXPECT_EQ(slider_->selectionStart(), 0);
    EXPECT_EQ(slider_->selectionEnd(), 6);
    ASSERT_FALSE(a_.moves.empty());
    EXPECT_EQ(a_.moves.back().positions, 11);
    EXPECT_EQ(a_.moves.back().cursor, 3);
    EXPECT_EQ(a_.moves.back().regionStart, 0);

    // The slider moved to the end: the cursor is put back on the last frame.
    slider_->setValue(10);
    // updateInfoText reads the slider. Position 10 lies past the last frame and becomes 9, whose
    // region runs from key frame 6 to the end, 120 to 200 ms.
    host_.updateInfoText(-1);
    EXPECT_EQ(slider_->value(), 9);
    EXPECT_EQ(info_->toPlainText(),
              QStringLiteral("时间轴总长度：200ms 帧长度：20ms 共分为10帧\n"
                             "当前选中区域起点为第7帧开始(120ms) 终点为第10帧结束(200ms) "
                             "共4帧(80ms)\n当前游标位于第10帧开始(180ms处)"));
    EXPECT_EQ(a_.moves.back().regionStart, 6);
}

TEST_F(PageHostTest, CursorBeforeAnyKeyframe) {
    host_.showPage(0);
    // The only key frame lies after the cursor, so there is no region: no region line, no slider
    // selection and a region start of -1.
    TestFrames frames(10, {5});
    a_.setTimeline(&frames, 2);
    // The cursor's frame is counted from 1 here too.
    EXPECT_EQ(info_->toPlainText(), QStringLiteral("时间轴总长度：200ms 帧长度：20ms 共分为10帧\n"
                                                   "当前游标位于第3帧开始(40ms处)"));
    EXPECT_FALSE(slider_->hasSelection());
    EXPECT_EQ(a_.moves.back().regionStart, -1);
}

TEST_F(PageHostTest, EmptyFrameListKeepsTheOldText) {
    host_.showPage(0);
    TestFrames frames(10, {0});
    a_.setTimeline(&frames, 1);
    const QString before = info_->toPlainText();
    // An empty frame list clears the slider but leaves the text as it was and sends the page no
    // move. Only clearTimeline empties the text and detaches the timeline.
    TestFrames empty(0, {});
    const size_t moves = a_.moves.size();
    a_.setTimeline(&empty, 0);
    EXPECT_EQ(slider_->maximum(), 0);
    EXPECT_EQ(info_->toPlainText(), before);
    EXPECT_EQ(a_.moves.size(), moves);
    a_.clearTimeline();
    EXPECT_EQ(info_->toPlainText(), QString());
    EXPECT_EQ(a_.view().timelinePosition(), -1);
    EXPECT_EQ(a_.view().timeline(), nullptr);
}

TEST_F(PageHostTest, SwitchingPagesKeepsZoomAndSliderPosition) {
    // Each page keeps its own zoom and cursor. Page 1 has no timeline, so it shows zoom index 0
    // and an empty slider. Returning to page 0 restores index 2 (zoom 4) and position 7.
    host_.showPage(0);
    TestFrames frames(10, {0, 6});
    a_.setContentSize(2000, 0);
    a_.resetView();
    a_.setZoom(4);
    a_.setTimeline(&frames, 7);
    // activations counts each time showPage shows the page.
    EXPECT_EQ(a_.activations, 1);
    host_.showPage(1);
    EXPECT_FALSE(a_.isVisibleTo(&window_));
    EXPECT_EQ(zoomBox_->currentIndex(), 0);
    EXPECT_EQ(slider_->maximum(), 0) << "a page without frame list clears the slider";
    EXPECT_EQ(info_->toPlainText(), QString());
    host_.showPage(0);
    EXPECT_EQ(zoomBox_->currentIndex(), 2);
    EXPECT_EQ(a_.view().zoom(), 4);
    EXPECT_EQ(slider_->value(), 7);
    EXPECT_EQ(a_.activations, 2);
    // The shown page again: nothing happens.
    host_.showPage(0);
    EXPECT_EQ(a_.activations, 2);
    // Indexes out of range are ignored, and page 0 stays shown.
    host_.showPage(5);
    host_.showPage(-1);
    EXPECT_EQ(host_.currentPage(), 0);
}

TEST_F(PageHostTest, MillionFramesDrawFewTicks) {
    host_.showPage(0);
    // Two million frames lie on an 800-pixel slider. The tick step is at least 7500 frames, which
    // keeps ticks at least about 3 pixels apart, so painting stays bounded.
    TestFrames frames(2000000, {0, 1999999});
    a_.setTimeline(&frames, 1000000);
    EXPECT_EQ(slider_->maximum(), 2000000);
    EXPECT_GE(slider_->tickStep(), 2000000 * 3 / 800);
    EXPECT_EQ(a_.moves.back().regionStart, 0);
    const QImage picture = slider_->grab().toImage(); // paints in reasonable time
    EXPECT_FALSE(picture.isNull());
}

} // namespace
} // namespace quorvale
