// Exact box blur: each output pixel is the per-channel integer mean of the
// source pixels in a (2 rx + 1) x (2 ry + 1) window clipped to the image.
#pragma once

#include "row_source.h"

#include <cstdint>

namespace tavrelle {

/// Column sums per column: blue, green, red, alpha, count.
constexpr int kColumnSumValues = 5;

/// The largest window (in pixels) whose channel sums fit 32 bits unsigned:
/// 255 * 16843009 = 4294967295.
constexpr int64_t kLargestBlurWindow = 16843009;

/// Pixels in the largest window of radii rx, ry over a width x height image.
int64_t blurWindowPixels(int width, int height, int rx, int ry);

/// The plain version: running column sums and a running accumulator, one
/// exact division per channel. `columnSums` holds width * 5 values; `out`
/// width * height pixels. Needs blurWindowPixels <= kLargestBlurWindow.
void boxBlurReference(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                      uint32_t* columnSums);

/// The same bytes, computed with vector code (the plain version on a
/// processor without SSE2). `columnSums` holds width * kColumnSumValues
/// values, `columnFactors` width + 1.
void boxBlur(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
             uint32_t* columnSums, double* columnFactors);

} // namespace tavrelle
