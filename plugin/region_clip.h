// Clipping of the rectangles the engine asks for.
#pragma once

#include "engine/tvp_interfaces.h"

namespace tavrelle {

/// Narrows `region` to the pixels that lie both inside the image
/// (imageWidth x imageHeight, the rectangle at x, y) and inside the
/// destination (destinationWidth x destinationHeight, at destinationX,
/// destinationY). Cutting k columns (rows) from the left (top) moves x,
/// destinationX, firstX and secondX (the y fields) on by k, so that every
/// pixel left keeps its place. False, with `region` unchanged, when no pixel
/// is left. Any field values are accepted: the arithmetic is 64-bit.
bool clipRegion(tTVPDivisibleData& region, tjs_int imageWidth, tjs_int imageHeight,
                tjs_int destinationWidth, tjs_int destinationHeight);

} // namespace tavrelle
