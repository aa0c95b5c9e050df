#include "trackbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace quorvale {

Trackbar::Trackbar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks); // ticks are drawn here
    setRange(0, 0);
}

void Trackbar::setSelection(int start, int end, bool redraw) {
    selectionStart_ = start;
    selectionEnd_ = end;
    if (redraw)
        update();
}

void Trackbar::clearSelection(bool redraw) {
    setSelection(0, -1, redraw);
}

void Trackbar::clearTicks(bool redraw) {
    ticks_ = false;
    if (redraw)
        update();
}

void Trackbar::setRangeQuietly(int minimum, int maximum) {
    const bool blocked = blockSignals(true);
    setRange(minimum, maximum);
    blockSignals(blocked);
    ticks_ = true;
    update();
}

void Trackbar::setPositionQuietly(int position) {
    const bool blocked = blockSignals(true);
    setValue(position);
    blockSignals(blocked);
}

int Trackbar::xOfPosition(int position) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    return groove.x() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), position, span);
}

int Trackbar::tickStep() const {
    const int64_t positions = static_cast<int64_t>(maximum()) - minimum();
    const int width = std::max(1, this->width() - 20);
    // At least 3 pixels between drawn ticks: every k-th position.
    int64_t step = 1;
    while (positions / step * 3 > width)
        step *= 2;
    return static_cast<int>(step);
}

void Trackbar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const int top = 4;
    if (hasSelection() && maximum() > minimum()) {
        const int x0 = xOfPosition(std::max(selectionStart_, minimum()));
        const int x1 = xOfPosition(std::min(selectionEnd_, maximum()));
        painter.fillRect(QRect(x0, height() / 2 - 3, std::max(1, x1 - x0), 6),
                         palette().color(QPalette::Highlight));
    }
    if (ticks_) {
        painter.setPen(palette().color(QPalette::WindowText));
        const int step = tickStep();
        for (int64_t p = minimum(); p <= maximum(); p += step)
            painter.drawLine(xOfPosition(static_cast<int>(p)), top,
                             xOfPosition(static_cast<int>(p)), top + 4);
        painter.drawLine(xOfPosition(maximum()), top, xOfPosition(maximum()), top + 4);
    }
    painter.end();
    QSlider::paintEvent(event);
}

} // namespace quorvale
