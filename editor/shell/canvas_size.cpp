/*
 * Picks the largest preset canvas whose width and height thresholds the screen meets.
 */
#include "canvas_size.h"

namespace quorvale {

std::optional<CanvasSize> chooseCanvasSize(int sw, int sh) {
    if (sw >= 1355 && sh >= 969)
        return CanvasSize{1024, 768};
    if (sw >= 1131 && sh >= 801)
        return CanvasSize{800, 600};
    if (sw >= 971 && sh >= 681)
        return CanvasSize{640, 480};
    return std::nullopt;
}

} // namespace quorvale
