#include "text_cache.h"

#include <QPainter>

namespace quorvale {

void TextCache::clear() {
    pictures_.clear();
    fonts_.clear();
    lastFont_ = -1;
    bytes_ = 0;
}

int TextCache::fontNumber(const QFont& font) {
    // Pages ask for one or two fonts, the same one many times a frame.
    if (lastFont_ >= 0 && fonts_[lastFont_] == font)
        return lastFont_;
    for (int i = 0; i < static_cast<int>(fonts_.size()); ++i)
        if (fonts_[i] == font)
            return lastFont_ = i;
    fonts_.push_back(font);
    return lastFont_ = static_cast<int>(fonts_.size()) - 1;
}

const QImage& TextCache::picture(const QFont& font, const QString& text, QSize size,
                                 uint32_t colour) {
    Key key{fontNumber(font), colour, size.width(), size.height(), text};
    const auto found = pictures_.constFind(key);
    if (found != pictures_.constEnd())
        return *found;
    // 4 bytes a pixel; pages ask for boxes of up to 256 x 64 pixels.
    const int64_t pictureBytes = int64_t{4} * size.width() * size.height();
    // Many fonts mean many pictures too: both start afresh together.
    if (pictures_.size() >= kCapacity || bytes_ + pictureBytes > kCapacityBytes ||
        fonts_.size() >= 64) {
        clear();
        key.font = fontNumber(font);
    }
    bytes_ += pictureBytes;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
    painter.end();
    return *pictures_.insert(std::move(key), std::move(image));
}

} // namespace quorvale
