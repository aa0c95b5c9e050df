// What the versions of the flight rebuild share.
#pragma once

#include "flight.h"

#include <cstdint>

namespace tavrelle {

/// Copies background rows into `work` from row `*copied` on, up to the
/// last row a pixel of source row `y` can reach at the frame's phase (127
/// rows further at most), so that those rows are fresh in the cache when
/// the pixels land.
void copyFlightBackgroundAhead(const FlightFrame& frame, uint32_t* work, int y, int* copied);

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

/// How many pixels ahead in its row the rebuild asks the processor to fetch
/// the moving image's colours: the AVX-512 targets' step spent a fifth of
/// the rebuild's time right after its loads of the rule and of these
/// colours, and asking for the colours ahead made the rebuild 12 to 21%
/// faster there (3 to 7% at AVX2).
constexpr int kFlightMovingAhead = 256;

/// Marks, in a FlightRow weight, a pixel that lands further right in its
/// own row: it must not land on a still pixel there (see RowTargetsFunction).
constexpr uint32_t kFlightSameRowAhead = 0x100;

/// The flights of one row: its pixels that fly (t > 0) and land inside
/// the image, in pixel order, each with its target as an index from the
/// row's first pixel in the work image, its weight (0..254, perhaps with
/// kFlightSameRowAhead) and its colour. A version may list every pixel of
/// the row instead (see rowTargetsScalar: a still one with weight 0, one
/// that flies out at its own place with weight 255). Each array holds the row's width.
struct FlightRow {
    int32_t* targets;
    uint32_t* weights;
    uint32_t* pixels;
};

/// Whether a pixel of rule entry `entry` stays still at the frame's phase:
/// t = max(base - T, 0) is 0, so it lands on its own place with weight 0,
/// which puts its colour there whatever was below.
inline bool flightStill(uint32_t entry, int base) {
    return static_cast<int>((entry >> 16) & 0xFF) >= base;
}

/// Lists the flights of row `y` (colours from `moving`) in `flights` and
/// returns how many; a version that leaves still pixels out of the list
/// puts their colours into `workRow`, the work image's row y, instead.
/// Asks meanwhile for `ruleAhead`, the rule row kFlightRuleAhead below
/// (nullptr: none), and for the colours kFlightMovingAhead pixels further
/// on in `moving` (as far as the row goes).
///
/// The still pixels may be put in place before the row's flights land:
/// what lands on a still pixel's place from an earlier row, or from the
/// left in its own row, would be covered by it anyway, and what lands
/// there from the right lands over it either way. Only flights from the
/// left in the same row must then be left out where they land on a still
/// pixel: those carry kFlightSameRowAhead.
using RowTargetsFunction = int (*)(const uint32_t* rule, const uint32_t* moving, uint32_t* workRow,
                                   int y, int width, int height, const FrameTables& tables,
                                   const FlightRow& flights, const uint32_t* ruleAhead);

/// Blends the `count` flights of a row into the work image, in pixel order
/// (`row` is the work image's row of the flights, `rule` the rule's).
using BlendRowFunction = void (*)(uint32_t* row, const uint32_t* rule, const FlightRow& flights,
                                  int count, const FrameTables& tables);

/// The vector versions' rebuild of moving rows progress.rows to rows - 1:
/// row by row, the still pixels and flights from `rowTargets`, then the
/// flights' blends by `blendRow`.
void blendFlightRows(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                     uint32_t* scratch, FlightProgress& progress, int rows,
                     RowTargetsFunction rowTargets, BlendRowFunction blendRow);

void rebuildFlightRowsSse2(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                           uint32_t* scratch, FlightProgress& progress, int rows);
void rebuildFlightRowsAvx2(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                           uint32_t* scratch, FlightProgress& progress, int rows);
void rebuildFlightRowsAvx512(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                             uint32_t* scratch, FlightProgress& progress, int rows);
#endif

} // namespace tavrelle
