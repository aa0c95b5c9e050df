// What the versions of the flight rebuild share.
#pragma once

#include "flight.h"

#include <cstdint>

namespace tavrelle {

/// A pixel's target distance that marks it as flown out of the image.
constexpr int32_t kFlightSkipped = INT32_MIN;

/// Copies background rows into `work` from row `*copied` on, up to the
/// last row a pixel of source row `y` can reach at the frame's phase (127
/// rows further at most), so that those rows are fresh in the cache when
/// the pixels land.
void copyFlightBackgroundAhead(const FlightFrame& frame, uint32_t* work, int y, int* copied);

/// Per-frame values of the vector versions that depend on one byte of a
/// rule entry only.
struct FrameTables {
    int32_t base; ///< flightBase
    /// By threshold T: t = max(base - T, 0) in the low half, the weight
    /// t * 255 / (256 - T) (0..254) in the high half.
    alignas(64) int32_t steps[256];
    /// By direction: the cosine in the low half, the sine in the high half
    /// (both -1024..1024).
    alignas(64) int32_t turns[256];
    /// By weight w: the byte pairs (255 - w, w) for four channels.
    alignas(64) uint64_t weightPairs[256];
    /// By weight w: 255 - w four times, then w four times.
    alignas(64) uint16_t weightWords[256][8];
};

void fillFrameTables(FrameTables& tables, const FlightFrame& frame);

// The AVX2 and AVX-512 versions compute a weight t * 255 / (256 - T) as
// the truncated single-precision quotient of t * 255 <= 65025 by n = 256 - T
// (t < n, as the phase is 0..255). Both are exact floats. A whole quotient q
// is exact; any other q (below 255) lies at least 1 / n >= 1 / 256 from the
// integers around it, and the division moves it by less than one unit in
// the last place (at most 2^-16) in every rounding mode an engine may set:
// truncation gives floor(q), whatever the engine's MXCSR.

#if TAVRELLE_X86
/// How many rows below the current one the rebuild asks the processor to
/// fetch the rule row of: the rule's stream competes with the targets'
/// scattered lines, and with the processor's own read-ahead alone the
/// targets' step waited on the rule's loads.
constexpr int kFlightRuleAhead = 2;

/// Fills, for the pixels of rule row `y`, their targets as distances from
/// the pixel (or kFlightSkipped) and their weights, and asks meanwhile for
/// `ruleAhead`, the rule row kFlightRuleAhead below (nullptr: none).
using RowTargetsFunction = void (*)(const uint32_t* rule, int y, int width, int height,
                                    const FrameTables& tables, int32_t* distances,
                                    uint32_t* weights, const uint32_t* ruleAhead);

/// Blends the pixels of one moving row into their targets (from `row`, the
/// work image's row of the same index), in pixel order.
using BlendRowFunction = void (*)(uint32_t* row, const uint32_t* moving, const int32_t* distances,
                                  const uint32_t* weights, const FrameTables& tables, int width);

/// The vector versions' rebuild: row by row, the targets and weights of
/// the row's pixels from `rowTargets`, then their blends by `blendRow`.
void blendFlightRows(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                     uint32_t* scratch, RowTargetsFunction rowTargets, BlendRowFunction blendRow);

void rebuildFlightSse2(const FlightFrame& frame, uint32_t* work, uint32_t* scratch);
void rebuildFlightAvx2(const FlightFrame& frame, uint32_t* work, uint32_t* scratch);
void rebuildFlightAvx512(const FlightFrame& frame, uint32_t* work, uint32_t* scratch);
#endif

} // namespace tavrelle
