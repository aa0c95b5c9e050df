#include "anim_preview.h"

#include "../render/page_font.h"
#include "../render/renderer.h"
#include "../render/sprite_drawer.h"
#include "../render/texture_table.h"

#include <QRect>

#include <algorithm>
#include <cmath>

namespace quorvale {
namespace {

/// Texels kept beyond each canvas edge, so that bilinear filtering at the
/// edges sees the same neighbours as a draw of the whole region.
constexpr double kMarginTexels = 2;

/// The texels [first, last) of one axis that land on a canvas of `canvas`
/// pixels, when texel t is drawn at canvas position zoom * (base + t).
/// False when none does. Doubles hold every value exactly: the texel range
/// lies within the image (at most 2^31) and `base` within 2^33.
bool visibleTexels(int64_t first, int64_t last, double base, double zoom, double canvas, int& from,
                   int& to) {
    const double lo = std::max(static_cast<double>(first), std::floor(-base) - kMarginTexels);
    const double hi =
        std::min(static_cast<double>(last), std::ceil(canvas / zoom - base) + kMarginTexels);
    if (!(hi > lo))
        return false;
    from = static_cast<int>(lo);
    to = static_cast<int>(hi);
    return true;
}

bool wholeImage(Renderer& renderer, int32_t slot, CellRect& rect) {
    const QImage* texture = renderer.textures().texture(slot);
    if (!texture)
        return false;
    rect = CellRect{0, 0, texture->width(), texture->height()};
    return true;
}

void drawWholeImage(Renderer& renderer, int32_t slot, const CanvasView& view) {
    CellRect rect;
    if (wholeImage(renderer, slot, rect))
        drawTextureRegion(renderer, slot, rect, 0, 0, view);
}

} // namespace

void drawTextureRegion(Renderer& renderer, int32_t slot, const CellRect& source, int64_t x,
                       int64_t y, const CanvasView& view) {
    const QImage* texture = renderer.textures().texture(slot);
    if (!texture)
        return;
    const int64_t width = texture->width(), height = texture->height();
    if (source.left < 0 || source.top < 0 || source.right < source.left ||
        source.bottom < source.top || source.left > width || source.top > height)
        return;
    const double z = std::max(1, view.zoom);
    // Texel (u, v) lands at canvas (z * (baseX + u), z * (baseY + v)).
    const double baseX = static_cast<double>(x) + view.offsetX - static_cast<double>(source.left);
    const double baseY = static_cast<double>(y) + view.offsetY - static_cast<double>(source.top);
    int u0, u1, v0, v1;
    if (!visibleTexels(source.left, std::min(source.right, width), baseX, z, view.width, u0, u1) ||
        !visibleTexels(source.top, std::min(source.bottom, height), baseY, z, view.height, v0, v1))
        return;
    const QRect visible(u0, v0, u1 - u0, v1 - v0);
    const float zf = static_cast<float>(z);
    renderer.sprite().draw(slot, &visible, zf, zf, static_cast<float>(z * (baseX + u0)),
                           static_cast<float>(z * (baseY + v0)));
}

void drawLayoutPicture(Renderer& renderer, int32_t sheetSlot, const AnimGrid& layout, bool matches,
                       const CanvasView& view) {
    SpriteDrawer& sprite = renderer.sprite();
    sprite.begin();
    drawWholeImage(renderer, sheetSlot, view);
    sprite.end();

    const uint32_t colour = matches ? 0xFF00FF00u : 0xFFFF0000u;
    const AnimGrid& l = layout;
    const CellGrid grid{l.originX,  l.originY,  l.cellWidth,   l.cellHeight,
                        l.hSpacing, l.vSpacing, l.cellsPerRow, l.rowCount};
    drawCellGridLines(renderer, grid, view, colour);
    drawCellNumbers(renderer, cellNumberFont(renderer), grid, view, colour);
}

void drawKeyframePicture(Renderer& renderer, const AnimImages& images, const AnimSegment& segment,
                         int32_t cell, int32_t destX, int32_t destY, const CanvasView& view) {
    CellRect rect;
    const bool hasCell = cell >= 0 && segment.cellRect(cell, rect);
    SpriteDrawer& sprite = renderer.sprite();
    if (images.cells >= 0) {
        sprite.begin();
        drawWholeImage(renderer, images.base, view);
        if (hasCell)
            drawTextureRegion(renderer, images.cells, rect, destX, destY, view);
        sprite.end();
    } else if (hasCell) {
        sprite.begin();
        drawTextureRegion(renderer, images.base, rect, 0, 0, view);
        sprite.end();
    }
}

} // namespace quorvale
