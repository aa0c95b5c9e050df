/*
 * Shows the last presented frame inside a one-pixel grey box line; present stores the frame and
 * repaints at once, and each paint draws the line first, then the frame, or black while none was
 * presented.
 */
#include "canvas_widget.h"

#include <QPainter>

namespace quorvale {

CanvasWidget::CanvasWidget(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    setPalette(grey);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::present(const QImage& frame) {
    frame_ = frame;
    // repaint rather than update, so the new frame is painted before present returns.
    repaint();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (frame_.isNull())
        painter.fillRect(inside, Qt::black);
    else
        painter.drawImage(inside.topLeft(), frame_);
}

} // namespace quorvale
