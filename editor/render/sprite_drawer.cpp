#include "sprite_drawer.h"

#include "renderer.h"
#include "texture_table.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvale {
namespace {

/// Cuts a draw of texels `from` onto canvas pixels `to` down to the texels
/// that reach the canvas, with two texels to spare each side so that the
/// smoothing of the visible pixels reads the same texels as before. Whole
/// texels stay whole, so every visible pixel keeps its place. False when
/// nothing reaches the canvas.
bool visiblePart(QRectF& from, QRectF& to, QSize canvas) {
    if (from.isEmpty() || to.isEmpty() || canvas.isEmpty())
        return false;
    for (double v : {to.left(), to.top(), to.width(), to.height()})
        if (!std::isfinite(v))
            return false; // a place no canvas has
    const double sx = to.width() / from.width(), sy = to.height() / from.height();
    // Texel columns and rows (from `from`'s corner) whose pixels may show.
    const double firstX = std::floor((0 - to.left()) / sx) - 2;
    const double lastX = std::ceil((canvas.width() - to.left()) / sx) + 2;
    const double firstY = std::floor((0 - to.top()) / sy) - 2;
    const double lastY = std::ceil((canvas.height() - to.top()) / sy) + 2;
    const double x0 = std::max(0.0, firstX), x1 = std::min(from.width(), lastX);
    const double y0 = std::max(0.0, firstY), y1 = std::min(from.height(), lastY);
    if (!(x0 < x1) || !(y0 < y1))
        return false;
    from = QRectF(from.left() + x0, from.top() + y0, x1 - x0, y1 - y0);
    to = QRectF(to.left() + x0 * sx, to.top() + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy);
    return true;
}

} // namespace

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
    QRectF from(left, top, insideRight - left, insideBottom - top);
    QRectF to(translateX, translateY, from.width() * scaleX, from.height() * scaleY);
    if (!visiblePart(from, to, renderer_.backBuffer().size()))
        return true; // wholly off the canvas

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
