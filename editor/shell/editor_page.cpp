#include "editor_page.h"

#include "../forms/form_view.h"
#include "../forms/trackbar.h"
#include "page_host.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace quorvale {

EditorPage::EditorPage(int templateId, QWidget* parent)
    : QWidget(parent), templateId_(templateId),
      form_(new FormView(this, formTemplate(templateId))) {
    hide();
}

EditorPage::~EditorPage() = default;

void EditorPage::resetView() {
    if (!host_ || !host_->zoomBox())
        return;
    zoom = 1;
    host_->zoomBox()->setCurrentIndex(0);
    offsetX = 0;
    offsetY = 0;
    updateScrollBars();
}

void EditorPage::updateScrollBars() {
    if (!host_ || !host_->hScroll())
        return;
    struct Axis {
        QScrollBar* bar;
        int32_t content;
        int32_t canvas;
        int32_t& offset;
    };
    for (Axis axis : {Axis{host_->hScroll(), contentWidth, host_->canvasWidth(), offsetX},
                      Axis{host_->vScroll(), contentHeight, host_->canvasHeight(), offsetY}}) {
        const int64_t z = zoom;
        const int64_t extent = z * axis.content - axis.canvas;
        const bool blocked = axis.bar->blockSignals(true);
        if (extent > 0) {
            axis.bar->setEnabled(true);
            axis.bar->setRange(0, static_cast<int>(extent));
            if (-(z * axis.offset) > extent)
                axis.offset = static_cast<int32_t>((axis.canvas - z * axis.content) / z);
            axis.bar->setValue(static_cast<int>(-(z * axis.offset)));
        } else {
            axis.offset = 0;
            axis.bar->setValue(0);
            axis.bar->setEnabled(false);
        }
        axis.bar->blockSignals(blocked);
    }
}

void EditorPage::setZoom(int32_t newZoom) {
    if (!host_ || !host_->zoomBox())
        return;
    if (newZoom > 0)
        zoom = newZoom;
    host_->zoomBox()->setCurrentIndex(zoom == 2 ? 1 : zoom == 4 ? 2 : zoom == 8 ? 3 : 0);
    updateScrollBars();
}

void EditorPage::setTimeline(const FrameList* list, int32_t position) {
    if (!host_ || !host_->slider())
        return;
    if (list)
        timeline = list;
    if (!timeline) {
        clearTimeline();
        return;
    }
    const int32_t n = timeline->frameCount();
    Trackbar* slider = host_->slider();
    slider->setRangeQuietly(0, n);
    if (position >= 0 && position < n)
        timelinePosition = position;
    if (timelinePosition >= 0 && timelinePosition < n)
        slider->setPositionQuietly(timelinePosition);
    host_->updateInfoText(-1);
}

void EditorPage::clearTimeline() {
    if (!host_ || !host_->slider())
        return;
    Trackbar* slider = host_->slider();
    slider->clearSelection(false);
    slider->clearTicks(false);
    slider->setRangeQuietly(0, 0);
    slider->clearTicks(true);
    timeline = nullptr;
    timelinePosition = -1;
    host_->infoBox()->setPlainText(QString());
}

} // namespace quorvale
