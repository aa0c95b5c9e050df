// Exact box blur: each output pixel is the per-channel integer mean of the
// source pixels in a (2 rx + 1) x (2 ry + 1) window clipped to the image.
#pragma once

#include "cpu.h"
#include "row_source.h"

#include <cstdint>

namespace tavrelle {

/// Column sums per column of the plain version: blue, green, red, alpha, count.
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

/// Scratch values (32-bit) that boxBlur needs for an image `width` wide.
int64_t boxBlurScratchValues(int width);

/// The same bytes as boxBlurReference, computed with the widest vector code
/// this processor runs. `scratch` holds boxBlurScratchValues(width) values.
void boxBlur(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
             uint32_t* scratch);

using BoxBlurFunction = void (*)(RowSource& source, int width, int height, int rx, int ry,
                                 uint32_t* out, uint32_t* scratch);

/// The widest version of boxBlur whose extensions are all in `features`
/// (none: the plain version). boxBlur is boxBlurFor(cpuFeatures()).
BoxBlurFunction boxBlurFor(CpuFeatures features);

} // namespace tavrelle
