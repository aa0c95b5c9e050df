#include "canvas_rect.h"

#include "renderer.h"

#include <algorithm>

namespace quorvale {
namespace {

// Edges beyond the canvas are drawn this many pixels outside it, where a
// one-pixel line or a pixel-centre fill shows nothing.
constexpr double kOutside = 2.0;

double clampTo(double v, int32_t size) {
    return std::clamp(v, -kOutside, size + kOutside);
}

/// The rectangle with its edges clamped: every coordinate within
/// [-2, size + 2], so it converts to float and to int without loss or harm.
struct Edges {
    float left, top, right, bottom;
};

Edges clampedEdges(const CanvasRect& rect, CanvasSizePx canvas) {
    return Edges{static_cast<float>(clampTo(rect.x, canvas.width)),
                 static_cast<float>(clampTo(rect.y, canvas.height)),
                 static_cast<float>(clampTo(rect.x + rect.width, canvas.width)),
                 static_cast<float>(clampTo(rect.y + rect.height, canvas.height))};
}

} // namespace

bool intersectsCanvas(const CanvasRect& rect, CanvasSizePx canvas) {
    const double left = std::min(rect.x, rect.x + rect.width);
    const double right = std::max(rect.x, rect.x + rect.width);
    const double top = std::min(rect.y, rect.y + rect.height);
    const double bottom = std::max(rect.y, rect.y + rect.height);
    return right > 0 && bottom > 0 && left < canvas.width && top < canvas.height && left < right &&
           top < bottom;
}

void fillCanvasRect(Renderer& renderer, const CanvasRect& rect, CanvasSizePx canvas,
                    uint32_t colour) {
    if (!(rect.width > 0) || !(rect.height > 0) || !intersectsCanvas(rect, canvas))
        return;
    const Edges e = clampedEdges(rect, canvas);
    renderer.fillRect(e.left, e.top, e.right - e.left, e.bottom - e.top, colour, colour, colour,
                      colour);
}

void drawCanvasRect(Renderer& renderer, const CanvasRect& rect, CanvasSizePx canvas,
                    uint32_t colour) {
    const Edges e = clampedEdges(rect, canvas);
    renderer.drawRect(e.left, e.top, e.right - e.left, e.bottom - e.top, colour);
}

} // namespace quorvale
