/*
 * Builds the application icon by painting one design at 16, 32 and 48 pixels into a single QIcon:
 * a blue rounded square with a white ring and a short diagonal stroke.
 */
#include "app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace quorvale {

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x30, 0x60, 0xC0));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        // Stroke width and corner radius scale with size; at 48 pixels the pen is 6 pixels wide
        // and the corners are 8.
        painter.setPen(QPen(Qt::white, size / 8.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(size * 0.22, size * 0.2, size * 0.56, size * 0.56));
        painter.drawLine(QPointF(size * 0.55, size * 0.6), QPointF(size * 0.8, size * 0.85));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace quorvale
