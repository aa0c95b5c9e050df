// Drawing a grid of equal cells over an image on the canvas: the outline
// lines of every cell and each cell's number. The work of a frame is bounded
// by the canvas, whatever the grid: only lines and numbers that can be seen
// are drawn.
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
///
/// Only lines that cross the canvas are drawn, cut to the canvas (plus one
/// pixel each side); lines that fall on the same canvas position (a pitch of
/// 0) are drawn once. Positions are worked out in double and clamped before
/// they are converted, so any int32 layout is safe. As every position is a
/// whole pixel and a non-zero pitch is at least one canvas pixel, a frame
/// draws at most about 2 x (width + 2) + 2 x (height + 2) lines.
void drawCellGridLines(Renderer& renderer, const CellGrid& grid, const CanvasView& view,
                       uint32_t colour);

/// The least distance in canvas pixels between neighbouring cells at which
/// their numbers are drawn: one digit (8 pixels) across and one line of text
/// (16 pixels) down. Closer numbers cover one another and cannot be read;
/// zooming in shows them.
constexpr int kMinNumberPitchX = 8;
constexpr int kMinNumberPitchY = 16;

/// Whether drawCellNumbers draws anything for this grid and view: the grid
/// has cells, and its pitch on the canvas is at least kMinNumberPitchX
/// across (when it has more than one column) and kMinNumberPitchY down
/// (when it has more than one row).
bool cellNumbersShown(const CellGrid& grid, const CanvasView& view);

/// Each cell's number (columns * r + c) in decimal, in `font` and `colour`,
/// top-left aligned in a box 16 canvas pixels high at the cell's top-left
/// corner, 24 pixels wide or as wide as the number's digits (each as wide
/// as the font's widest digit), whichever is wider. A number is drawn whole
/// where its digits fit before the next cell's box across (any width for a
/// grid of one column), and not at all where they do not: in the page font,
/// eight pixels a digit, so cells 1000 to 9999 need 32 pixels. Nothing
/// unless cellNumbersShown; then only the cells whose box touches the
/// canvas: as a drawn box is no wider than the pitch (or 24), at most
/// (width + 24) / 8 + 1 across by (height + 16) / 16 + 1 down, 132 x 50 =
/// 6600 on a 1024 x 768 canvas.
void drawCellNumbers(Renderer& renderer, const QFont& font, const CellGrid& grid,
                     const CanvasView& view, uint32_t colour);

} // namespace quorvale
