// Drawing a grid of equal cells over an image on the canvas: the outline
// lines of every cell and each cell's number.
#pragma once

#include <cstdint>

class QFont;

namespace quorvale {

class Renderer;

/// A grid in content pixels: `columns` x `rows` cells of cellWidth x
/// cellHeight, the first with its top-left corner at (originX, originY),
/// neighbours `hSpacing` and `vSpacing` apart.
struct CellGrid {
    int32_t originX = 0, originY = 0;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t hSpacing = 0, vSpacing = 0;
    int32_t columns = 0, rows = 0;
};

/// How content maps to the canvas: canvas x = zoom * (content x + offsetX),
/// likewise y; the canvas is width x height pixels.
struct CanvasView {
    int32_t zoom = 1;
    int32_t offsetX = 0, offsetY = 0;
    int32_t width = 0, height = 0;
};

/// Two vertical lines per column (its left and right edges) running from the
/// grid's top to `rows` pitches below it, and two horizontal lines per row
/// likewise, in `colour`.
void drawCellGridLines(Renderer& renderer, const CellGrid& grid, const CanvasView& view,
                       uint32_t colour);

/// Each cell's number (columns * r + c) in decimal, in `font` and `colour`,
/// top-left aligned and clipped to the 24 x 16 canvas pixels at the cell's
/// top-left corner.
void drawCellNumbers(Renderer& renderer, const QFont& font, const CellGrid& grid,
                     const CanvasView& view, uint32_t colour);

} // namespace quorvale
