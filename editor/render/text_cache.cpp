#include "text_cache.h"

#include <QPainter>

namespace quorvale {

const QImage& TextCache::picture(const QFont& font, const QString& text, QSize size,
                                 uint32_t colour) {
    // The font's key names its family, size, weight and style.
    const QString key = font.key() + QChar(0) + QString::number(colour, 16) + QChar(0) +
                        QString::number(size.width()) + QChar('x') +
                        QString::number(size.height()) + QChar(0) + text;
    const auto found = pictures_.constFind(key);
    if (found != pictures_.constEnd())
        return *found;
    if (pictures_.size() >= kCapacity)
        pictures_.clear();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
    painter.end();
    return *pictures_.insert(key, std::move(image));
}

} // namespace quorvale
