// Rectangles in canvas pixels that may lie anywhere, far outside the canvas
// too (positions typed by the author, times the zoom). Each edge is pulled
// to just outside the canvas before it is drawn, so every position converts
// safely and the work is bounded by the canvas, while what can be seen is
// exactly what the whole rectangle would show.
#pragma once

#include <cstdint>

namespace quorvale {

class Renderer;

/// Left, top, width and height in canvas pixels; width or height may be
/// negative (the rectangle then extends left or up).
struct CanvasRect {
    double x = 0, y = 0, width = 0, height = 0;
};

/// The canvas that is drawn on: width x height pixels from (0, 0).
struct CanvasSizePx {
    int32_t width = 0, height = 0;
};

/// Whether the rectangle covers any canvas pixel.
bool intersectsCanvas(const CanvasRect& rect, CanvasSizePx canvas);

/// Renderer::fillRect of the rectangle in one colour, blended by its alpha.
void fillCanvasRect(Renderer& renderer, const CanvasRect& rect, CanvasSizePx canvas,
                    uint32_t colour);

/// Renderer::drawRect: the rectangle's outline in one colour.
void drawCanvasRect(Renderer& renderer, const CanvasRect& rect, CanvasSizePx canvas,
                    uint32_t colour);

} // namespace quorvale
