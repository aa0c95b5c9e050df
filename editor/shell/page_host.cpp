/*
 * Keeps the editor's pages, the index of the shown one, and the shared view controls given to
 * init. init must run before the calls that use those controls. showPage hides the old page and
 * shows the new one. The draw, advance, scroll and zoom calls forward to the shown page and do
 * nothing when none is shown. updateInfoText reads a page's timeline and the slider to fill the
 * info box, mark the region around the cursor and tell the page.
 */
#include "page_host.h"

#include "../forms/trackbar.h"
#include "editor_page.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace quorvale {

void PageHost::init(Renderer* renderer, int32_t frameLength, int32_t canvasWidth,
                    int32_t canvasHeight, QComboBox* zoomBox, QScrollBar* hScroll,
                    QScrollBar* vScroll, Trackbar* slider, QPlainTextEdit* infoBox) {
    renderer_ = renderer;
    frameLength_ = frameLength;
    canvasWidth_ = canvasWidth;
    canvasHeight_ = canvasHeight;
    zoomBox_ = zoomBox;
    hScroll_ = hScroll;
    vScroll_ = vScroll;
    slider_ = slider;
    infoBox_ = infoBox;
    // init leaves no page shown: both scroll bars are disabled, the page list is emptied and the
    // slider range is 0 to 0.
    hScroll_->setEnabled(false);
    vScroll_->setEnabled(false);
    pages_.clear();
    currentPage_ = -1;
    slider_->setRangeQuietly(0, 0);
    // The working directory is cut to its first 260 characters before the separator is added.
    startDirectory_ = QDir::currentPath().left(260).toStdString() + "/";
}

int32_t PageHost::addPage(EditorPage* page) {
    page->attach(this);
    pages_.push_back(page);
    // The result is the new count, so the page's index is the result minus 1.
    return static_cast<int32_t>(pages_.size());
}

EditorPage* PageHost::shownPage() const {
    return currentPage_ >= 0 && currentPage_ < static_cast<int32_t>(pages_.size())
               ? pages_[currentPage_]
               : nullptr;
}

void PageHost::showPage(int32_t index) {
    // Choosing the page already shown returns early, so it does not reset its zoom or timeline.
    if (index < 0 || index >= static_cast<int32_t>(pages_.size()) || index == currentPage_)
        return;
    if (EditorPage* old = shownPage()) {
        // The hidden page keeps its slider position, which the next showPage of it reads back
        // through timelinePosition.
        old->keepTimelinePosition(slider_->value());
        old->hide();
    }
    currentPage_ = index;
    EditorPage* page = pages_[index];
    page->show();
    page->setZoom(-1);
    page->setTimeline(nullptr, page->view().timelinePosition());
    page->activate();
}

void PageHost::drawCurrent() {
    if (EditorPage* page = shownPage())
        page->draw(*renderer_);
}

void PageHost::advanceCurrent() {
    if (EditorPage* page = shownPage())
        page->advance();
}

int32_t PageHost::sliderPosition() const {
    // The slider pointer is null before init, and then the result is 0.
    return slider_ ? slider_->value() : 0;
}

// Each product is computed in 64 bits, so n*l cannot overflow. For n=100, l=20, a=9, b=15 and
// p=12, the text gives 2000 ms in total, a region from frame 10 (180 ms) to the end of frame 15
// (300 ms), 6 frames (120 ms), and the cursor at frame 13 (240 ms).
QString regionInfoText(int32_t n, int32_t l, int32_t a, int32_t b, int32_t p) {
    return QStringLiteral("时间轴总长度：%1ms 帧长度：%2ms 共分为%3帧\r\n"
                          "当前选中区域起点为第%4帧开始(%5ms) 终点为第%6帧结束(%7ms) "
                          "共%8帧(%9ms)\r\n当前游标位于第%10帧开始(%11ms处)")
        .arg(int64_t{n} * l)
        .arg(l)
        .arg(n)
        .arg(int64_t{a} + 1)
        .arg(int64_t{a} * l)
        .arg(b)
        .arg(int64_t{b} * l)
        .arg(int64_t{b} - a)
        .arg((int64_t{b} - a) * l)
        .arg(int64_t{p} + 1)
        .arg(int64_t{p} * l);
}

QString cursorInfoText(int32_t n, int32_t l, int32_t p) {
    // The cursor's frame is counted from 1, as in the region text.
    return QStringLiteral(
               "时间轴总长度：%1ms 帧长度：%2ms 共分为%3帧\r\n当前游标位于第%4帧开始(%5ms处)")
        .arg(int64_t{n} * l)
        .arg(l)
        .arg(n)
        .arg(int64_t{p} + 1)
        .arg(int64_t{p} * l);
}

// An index out of range falls back to the shown page, and with neither the call does nothing. A
// page with no timeline, or one with no frames, is not told anything.
void PageHost::updateInfoText(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(pages_.size()))
        index = currentPage_;
    if (index < 0 || index >= static_cast<int32_t>(pages_.size()))
        return;
    EditorPage* page = pages_[index];
    const FrameList* timeline = page->view().timeline();
    if (!timeline || timeline->frameCount() <= 0)
        return;
    const FrameList& list = *timeline;
    const int32_t n = list.frameCount();
    const int32_t min = slider_->minimum();
    const int32_t max = slider_->maximum();
    int32_t p = slider_->value();
    // A slider at its maximum is moved back one step: with range 0 to 100 and value 100, p becomes
    // 99.
    if (p == max && p > 0) {
        p = p - 1;
        slider_->setPositionQuietly(p);
    }
    int32_t regionStart = -1;
    // When p is outside 0 to n-1, the info box keeps its old text and the selection is left alone.
    // The page is still told the slider span (max-min+1), p, and a region start of -1.
    if (p >= 0 && p < n) {
        slider_->clearSelection(true);
        const int32_t a = list.setAtOrBefore(p);
        QString text;
        // With no entry at or before p, only the cursor text is shown. Otherwise [a, b) is
        // selected on the slider, and focus goes to the slider's window and then to the slider.
        if (a < 0) {
            text = cursorInfoText(n, frameLength_, p);
        } else {
            const int32_t b = list.nextSetAfter(p);
            slider_->setSelection(a, b, false);
            slider_->window()->setFocus();
            slider_->setFocus();
            text = regionInfoText(n, frameLength_, a, b, p);
            regionStart = a;
        }
        infoBox_->setPlainText(text);
    }
    page->timelineMoved(max - min + 1, p, regionStart);
}

void PageHost::onZoomSelected() {
    EditorPage* page = shownPage();
    if (!page)
        return;
    // Zoom box indexes 0 to 3 map to factors 1, 2, 4 and 8; any other index, such as -1 with
    // nothing chosen, gives 1.
    static const int32_t zooms[] = {1, 2, 4, 8};
    const int index = zoomBox_->currentIndex();
    page->setZoom(index >= 0 && index < 4 ? zooms[index] : 1);
}

void PageHost::onHScroll(uint32_t code, uint32_t position) {
    // The third argument tells the page which bar moved: true for horizontal, false for vertical.
    if (EditorPage* page = shownPage())
        page->scroll(code, position, true);
}

void PageHost::onVScroll(uint32_t code, uint32_t position) {
    if (EditorPage* page = shownPage())
        page->scroll(code, position, false);
}

} // namespace quorvale
