#include "sprite_drawer.h"

#include "renderer.h"
#include "texture_table.h"

#include <QPainter>

namespace quorvale {

bool SpriteDrawer::begin() {
    open_ = renderer_.painter() != nullptr;
    return open_;
}

void SpriteDrawer::end() {
    open_ = false;
}

bool SpriteDrawer::draw(int slot, const QRect* source, float scaleX, float scaleY, float translateX,
                        float translateY, uint32_t modulate, float angle) {
    QPainter* painter = renderer_.painter();
    const QImage* texture = renderer_.textures().texture(slot);
    if (!open_ || !painter || !texture || angle != 0.0f)
        return false;
    // Source rectangles use exclusive right and bottom edges.
    int left = 0, top = 0, right = texture->width(), bottom = texture->height();
    if (source) {
        left = source->x();
        top = source->y();
        right = source->x() + source->width();
        bottom = source->y() + source->height();
        if (left < 0 || top < 0 || right < left || bottom < top || left > texture->width() ||
            top > texture->height())
            return false;
    }
    // Beyond the image the texture is transparent: draw the part inside.
    const int insideRight = std::min(right, texture->width());
    const int insideBottom = std::min(bottom, texture->height());
    if (insideRight <= left || insideBottom <= top)
        return true;
    const QRectF from(left, top, insideRight - left, insideBottom - top);
    const QRectF to(translateX, translateY, from.width() * scaleX, from.height() * scaleY);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setOpacity((modulate >> 24) / 255.0);
    if ((modulate & 0x00FFFFFFu) == 0x00FFFFFFu) {
        painter->drawImage(to, *texture, from);
    } else {
        // Colour modulation: multiply the texels by the colour first.
        QImage tinted = texture->copy(from.toRect());
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_Multiply);
        tint.fillRect(tinted.rect(), QColor::fromRgb(modulate | 0xFF000000u));
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(0, 0, texture->copy(from.toRect()));
        tint.end();
        painter->drawImage(to, tinted, QRectF(0, 0, from.width(), from.height()));
    }
    painter->restore();
    return true;
}

} // namespace quorvale
