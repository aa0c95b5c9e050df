/*
 * Implements the shared editor-page behaviour: the view operations keep zoom, offsets and timeline
 * state in view_ and mirror them onto the host's zoom box, scroll bars, slider and info box, and
 * openFile drives the load path. Each view operation first asks for a frame, then returns early if
 * there is no host or no control it needs. If the page is not the one shown, most of them still
 * change state but leave the controls alone. Offsets hold the negated scroll position in content
 * pixels, while scroll bars count zoomed pixels, so values are converted with the zoom.
 */
#include "editor_page.h"

#include "../forms/dialogs.h"
#include "../forms/form_view.h"
#include "../forms/trackbar.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>

namespace quorvale {
namespace {

/// The zoom box's entry of a zoom: 1, 2, 4, 8 are entries 0 to 3; any
/// other zoom shows entry 0.
int zoomEntry(int32_t zoom) {
    return zoom == 2 ? 1 : zoom == 4 ? 2 : zoom == 8 ? 3 : 0;
}

} // namespace

EditorPage::EditorPage(int templateId, QWidget* parent)
    : QWidget(parent), templateId_(templateId), form_(new FormView(this, formTemplate(templateId))),
      history_(new QUndoStack(this)) {
    hide();
    // Every control event, undo, redo and new step may change the canvas.
    form_->afterEvents([this] { requestFrame(); });
    connect(history_, &QUndoStack::indexChanged, this, [this] { requestFrame(); });
}

void EditorPage::requestFrame() {
    if (host_)
        host_->requestFrame();
}

EditorPage::~EditorPage() {
    // The history and the form go with the QWidget part, after this page:
    // nothing of theirs may call back into it.
    history_->disconnect(this);
    form_->afterEvents(nullptr);
}

bool EditorPage::openFile(const QString& path) {
    // A file the page refuses is reported before the author is asked about unsaved changes, and
    // nothing is read if the author cancels.
    if (!checkFile(path) || !settleUnsavedChanges() || !readFile(path))
        return false;
    // QUndoStack::clear returns the stack to its clean state, so the newly loaded document counts
    // as saved.
    history_->clear();
    requestFrame();
    return true;
}

bool EditorPage::settleUnsavedChanges() {
    if (!hasUnsavedChanges())
        return true;
    // Cancel falls through to return false, so the caller drops its action.
    switch (
        askSaveChanges(this, QStringLiteral("“%1”中的修改尚未保存，是否保存？").arg(pageName_))) {
    case SaveAnswer::Save:
        return saveChanges(); // a failure has been told
    case SaveAnswer::DontSave:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

CanvasView EditorPage::canvasView() const {
    // With no host, the canvas size is reported as 0 x 0.
    return CanvasView{view_.zoom_, view_.offsetX_, view_.offsetY_, host_ ? host_->canvasWidth() : 0,
                      host_ ? host_->canvasHeight() : 0};
}

void EditorPage::setContentSize(int32_t width, int32_t height) {
    // This only records the size; the caller follows with resetView or updateScrollBars, which
    // clamp the offsets to it.
    requestFrame();
    view_.contentWidth_ = width;
    view_.contentHeight_ = height;
}

void EditorPage::resetView() {
    requestFrame();
    if (!host_ || !host_->zoomBox())
        return;
    // Zoom 1 and zero offsets give the unzoomed top-left view, which matches zoom box entry 0.
    view_.zoom_ = 1;
    view_.offsetX_ = 0;
    view_.offsetY_ = 0;
    if (shown())
        host_->zoomBox()->setCurrentIndex(0);
    updateScrollBars();
}

void EditorPage::updateScrollBars() {
    requestFrame();
    if (!host_ || !host_->hScroll())
        return;
    struct Axis {
        QScrollBar* bar;
        int32_t content;
        int32_t canvas;
        // This is a reference, so clamping an axis copy writes straight into view_.
        int32_t& offset;
    };
    for (Axis axis :
         {Axis{host_->hScroll(), view_.contentWidth_, host_->canvasWidth(), view_.offsetX_},
          Axis{host_->vScroll(), view_.contentHeight_, host_->canvasHeight(), view_.offsetY_}}) {
        const int64_t z = view_.zoom_;
        // The extent is the scrollable range in zoomed pixels, e.g. content 500 at zoom 2 on a 640
        // canvas gives 1000 - 640 = 360.
        const int64_t extent = z * axis.content - axis.canvas;
        if (extent > 0) {
            // A view scrolled past the end, e.g. after zooming out, is pulled back to the last
            // position: with the numbers above, any offset below -180 becomes (640 - 1000) / 2 =
            // -180.
            if (-(z * axis.offset) > extent)
                axis.offset = static_cast<int32_t>((axis.canvas - z * axis.content) / z);
        } else {
            // Content that fits in the canvas cannot scroll, so its offset returns to 0.
            axis.offset = 0;
        }
        if (!shown())
            continue;
        // Signals are blocked so that setting the range and value emits nothing to the bar's
        // listeners, and the earlier blocking state is restored afterwards.
        const bool blocked = axis.bar->blockSignals(true);
        axis.bar->setEnabled(extent > 0);
        if (extent > 0)
            axis.bar->setRange(0, static_cast<int>(extent));
        axis.bar->setValue(static_cast<int>(-(z * axis.offset)));
        axis.bar->blockSignals(blocked);
    }
}

void EditorPage::setZoom(int32_t newZoom) {
    requestFrame();
    if (!host_ || !host_->zoomBox())
        return;
    // A zoom of zero or less keeps the current one, but the zoom box and scroll bars are still
    // refreshed.
    if (newZoom > 0)
        view_.zoom_ = newZoom;
    if (shown())
        host_->zoomBox()->setCurrentIndex(zoomEntry(view_.zoom_));
    updateScrollBars();
}

void EditorPage::scroll(uint32_t code, uint32_t position, bool horizontal) {
    requestFrame();
    if (!host_)
        return;
    const int64_t z = view_.zoom_;
    const int64_t extent = (horizontal ? view_.contentWidth_ : view_.contentHeight_) * z -
                           (horizontal ? host_->canvasWidth() : host_->canvasHeight());
    int32_t& offset = horizontal ? view_.offsetX_ : view_.offsetY_;
    // s is the scroll position in content pixels; scrollPosition is the bar value in zoomed
    // pixels.
    int64_t s = -static_cast<int64_t>(offset);
    int64_t scrollPosition;
    switch (code) {
    case kLineUp:
        if (s > 0)
            --s;
        // A line step moves one content pixel, shown as z bar units; moving down stops once s * z
        // reaches the extent.
        scrollPosition = s * z;
        break;
    case kLineDown:
        if (s * z < extent)
            ++s;
        scrollPosition = s * z;
        break;
    case kPageUp:
        // A page step moves 10 content pixels and is clamped at 0.
        s = std::max<int64_t>(s - 10, 0);
        scrollPosition = s * z;
        break;
    case kPageDown:
        // A page step down stops at the last position, e.g. extent 360, zoom 2, s 175: 185 * 2 =
        // 370 > 360, so s becomes 180.
        s = (s + 10) * z > extent ? extent / z : s + 10;
        scrollPosition = s * z;
        break;
    case kThumbTrack:
        // The thumb position is in zoomed pixels and the bar snaps down to a multiple of the zoom,
        // e.g. position 37 at zoom 4 gives s = 9 and bar value 36.
        s = position / static_cast<uint32_t>(z);
        scrollPosition = position - position % static_cast<uint32_t>(z);
        break;
    default:
        // Unknown codes leave the offset and the bar untouched.
        return;
    }
    offset = static_cast<int32_t>(-s);
    if (!shown())
        return;
    QScrollBar* bar = horizontal ? host_->hScroll() : host_->vScroll();
    const bool blocked = bar->blockSignals(true);
    bar->setValue(static_cast<int>(scrollPosition));
    bar->blockSignals(blocked);
}

void EditorPage::setTimeline(const FrameList* list, int32_t position) {
    requestFrame();
    if (!host_ || !host_->slider())
        return;
    // A null list keeps the timeline set before, and a position outside 0..n-1 keeps the stored
    // one.
    if (list)
        view_.timeline_ = list;
    // When there is neither a new list nor an earlier one, the timeline is cleared.
    if (!view_.timeline_) {
        clearTimeline();
        return;
    }
    const int32_t n = view_.timeline_->frameCount();
    if (position >= 0 && position < n)
        view_.timelinePosition_ = position;
    if (!shown())
        return;
    Trackbar* slider = host_->slider();
    slider->setRangeQuietly(0, n);
    if (view_.timelinePosition_ >= 0 && view_.timelinePosition_ < n)
        slider->setPositionQuietly(view_.timelinePosition_);
    host_->updateInfoText(-1);
}

void EditorPage::clearTimeline() {
    requestFrame();
    if (!host_ || !host_->slider())
        return;
    view_.timeline_ = nullptr;
    view_.timelinePosition_ = -1;
    if (!shown())
        return;
    Trackbar* slider = host_->slider();
    slider->clearSelection(false);
    slider->clearTicks(false);
    slider->setRangeQuietly(0, 0);
    slider->clearTicks(true);
    host_->infoBox()->setPlainText(QString());
}

void EditorPage::keepTimelinePosition(int32_t position) {
    // This only stores the position; setTimeline puts it on the slider later, and only if it lies
    // below the frame count.
    view_.timelinePosition_ = position;
}

void EditorPage::moveTimelineCursor(int32_t frame) {
    requestFrame();
    // Unlike the other operations, this changes nothing unless the page is shown and the frame
    // lies inside the timeline, and it never updates view_.timelinePosition_.
    if (!shown() || !view_.timeline_ || frame < 0 || frame >= view_.timeline_->frameCount())
        return;
    host_->slider()->setPositionQuietly(frame);
    host_->updateInfoText(-1);
}

} // namespace quorvale
