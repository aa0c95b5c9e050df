// What the animation page shows on the canvas: the sheet with the layout
// grid and cell numbers (coordinate mode), and a keyframe's cell on the
// base image (timeline and test modes). Only what lands on the canvas is
// drawn, so no typed number makes a frame's work unbounded.
#pragma once

#include "../render/cell_grid.h"
#include "segment_table.h"

#include <cstdint>

namespace quorvale {

class Renderer;

/// Draws the texels `source` of the texture in `slot` (right and bottom
/// exclusive) with the top-left texel at content point (x, y), scaled by the
/// view's zoom. As the sprite drawer, nothing is drawn for a source with a
/// negative left or top, a right or bottom before its left or top, or a left
/// or top beyond the image, and texels beyond the image are transparent.
/// Only the texels on the canvas (and a two-texel margin for filtering) are
/// handed to the sprite drawer, which must be open.
void drawTextureRegion(Renderer& renderer, int32_t slot, const CellRect& source, int64_t x,
                       int64_t y, const CanvasView& view);

/// Coordinate mode: the image in `sheetSlot` (the cell image, or without
/// one the base image) with the grid of the layout values, green when
/// `matches` and red otherwise, and every visible cell's number in the page
/// font.
void drawLayoutPicture(Renderer& renderer, int32_t sheetSlot, const AnimGrid& layout, bool matches,
                       const CanvasView& view);

/// The textures the animation page draws: the base image and the cell
/// image (-1 when there is none).
struct AnimImages {
    int32_t base = -1;
    int32_t cells = -1;
};

/// Timeline and test modes: with a cell image, the base image and cell
/// `cell` of the cell image at content point (destX, destY); without one,
/// cell `cell` of the base image at the image's origin. A negative cell
/// draws no cell. The chosen `segment`'s grid cuts the cell.
void drawKeyframePicture(Renderer& renderer, const AnimImages& images, const AnimSegment& segment,
                         int32_t cell, int32_t destX, int32_t destY, const CanvasView& view);

} // namespace quorvale
