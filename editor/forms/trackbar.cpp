/*
 * Extends a horizontal QSlider with tick marks and a selection band that it paints itself before
 * the slider's own painting. scale() turns the style's groove and handle rectangles into a
 * position-to-pixel mapping, and tickStep() thins out the ticks to fit the width. The quiet
 * setters change range or position with signals blocked.
 */
#include "trackbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace quorvale {

// A range of 0 to 0 paints only the tick at position 0 until a range is set.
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
    // An end of -1 before a start of 0 makes hasSelection() false.
    setSelection(0, -1, redraw);
}

void Trackbar::clearTicks(bool redraw) {
    ticks_ = false;
    if (redraw)
        update();
}

// blockSignals returns the earlier state, which is restored rather than cleared. Setting ticks_
// here brings back ticks removed by clearTicks.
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

// Positions map to handle centres: left is the groove's left edge plus half a handle, and span is
// the groove width minus one handle.
Trackbar::Scale Trackbar::scale() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    return Scale{groove.x() + handle.width() / 2, groove.width() - handle.width(), minimum(),
                 maximum()};
}

int Trackbar::Scale::x(int position) const {
    return left + QStyle::sliderPositionFromValue(minimum, maximum, position, span);
}

// Example: range 0 to 1,000,000 at a width of 320 gives 300 usable pixels; step doubles until
// 1,000,000 / step * 3 <= 300, which first holds at 16384 (61 * 3 = 183). int64 keeps maximum -
// minimum from overflowing.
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
    const Scale at = scale(); // the style's geometry, once per paint
    if (hasSelection() && maximum() > minimum()) {
        const int x0 = at.x(std::max(selectionStart_, minimum()));
        const int x1 = at.x(std::min(selectionEnd_, maximum()));
        painter.fillRect(QRect(x0, height() / 2 - 3, std::max(1, x1 - x0), 6),
                         palette().color(QPalette::Highlight));
    }
    if (ticks_) {
        painter.setPen(palette().color(QPalette::WindowText));
        const int step = tickStep();
        for (int64_t p = minimum(); p <= maximum(); p += step)
            painter.drawLine(at.x(static_cast<int>(p)), top, at.x(static_cast<int>(p)), top + 4);
        // The step may pass over the maximum, so the last tick is always drawn.
        painter.drawLine(at.x(maximum()), top, at.x(maximum()), top + 4);
    }
    // The painter is ended so that QSlider can paint the groove and handle over the band and
    // ticks.
    painter.end();
    QSlider::paintEvent(event);
}

} // namespace quorvale
