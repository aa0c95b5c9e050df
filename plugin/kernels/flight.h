// The pixel flight of rule-image transitions: every pixel has a threshold
// phase, a direction and a distance, read from a rule map.
#pragma once

#include "cpu.h"
#include "row_source.h"

#include <cstdint>

namespace tavrelle {

/// Fixed-point cosines and sines (scale 1024) of 256 directions; direction
/// i is the angle i * 6.28318 / 255, so 0 points right and 64 down.
struct FlightTables {
    int32_t cosine[256];
    int32_t sine[256];
};

void fillFlightTables(FlightTables& tables);

/// The HSB form of a rule pixel: hue as direction (byte 0), twice the
/// saturation as distance (byte 1, at most 255), 255 - brightness as
/// threshold (byte 2), alpha kept (byte 3).
uint32_t hsbRuleEntry(uint32_t pixel);

/// Displacement along one axis: (table value * distance * t) >> 19, rounding
/// toward minus infinity; at most 127 in size.
inline int32_t flightOffset(int32_t tableValue, int32_t distance, int32_t t) {
    // |1024 * 255 * 255| < 2^27: the product fits 32 bits. Right shifts of
    // negative values are arithmetic with the compilers we build with (and
    // in C++20), so the shift is a floor division by 2^19.
    static_assert((-1 >> 1) == -1, "arithmetic right shift");
    return (tableValue * distance * t) >> 19;
}

/// What the frame of one phase is built from.
struct FlightFrame {
    RowSource* moving;     ///< first image (scatter) or second image (gather)
    RowSource* background; ///< the other one
    const uint32_t* rule;  ///< width * height rule entries
    const FlightTables* tables;
    int width;
    int height;
    int phase; ///< 0..255
    bool gather;
};

/// t = base - T for a pixel of threshold T: the phase (scatter) or
/// 255 - phase (gather).
inline int flightBase(const FlightFrame& frame) {
    return frame.gather ? 255 - frame.phase : frame.phase;
}

/// The index in a width x height image (row after row) of the pixel (x, y)
/// displaced by (dx, dy), or -1 when that lies outside the image. In 64
/// bits: an image may hold more than 2^31 pixels.
inline int64_t flightTarget(int x, int y, int dx, int dy, int width, int height) {
    const int64_t tx = static_cast<int64_t>(x) + dx;
    const int64_t ty = static_cast<int64_t>(y) + dy;
    if (tx < 0 || tx >= width || ty < 0 || ty >= height)
        return -1;
    return ty * width + tx;
}

/// The plain rebuild: copies the background into `work` (width * height
/// pixels), then blends every moving pixel, row by row and left to right,
/// into its target with its weight. Any image size.
void rebuildFlightReference(const FlightFrame& frame, uint32_t* work);

/// Per-frame values of the rebuild that depend on one byte of a rule entry
/// only (the vector versions read them).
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

/// Scratch values rebuildFlight needs for an image `width` wide.
int64_t flightScratchValues(int width);

/// The same bytes, computed faster: the widest version this processor
/// runs. Needs width * height < 2^31, since targets are kept as 32-bit
/// indices (a handler's buffers, below 2^32 bytes, hold fewer
/// than 2^30 pixels), and flightScratchValues(width) values of `scratch`.
void rebuildFlight(const FlightFrame& frame, uint32_t* work, uint32_t* scratch);

using RebuildFlightFunction = void (*)(const FlightFrame& frame, uint32_t* work, uint32_t* scratch);

/// The widest version of rebuildFlight whose extensions are all in
/// `features`; without AVX-512 that is one portable version.
RebuildFlightFunction rebuildFlightFor(CpuFeatures features);

// The rebuild band by band: a pixel lands at most 127 rows above or below
// its own, so once the moving rows down to some row are blended, the work
// image's rows well above it are done and can be read while they are still
// in the cache.

/// How far a rebuild done band by band has come, from {} at the start of
/// a frame: moving rows blended into the work image, and background rows
/// copied into it ahead of them.
struct FlightProgress {
    int rows = 0;
    int copied = 0;
};

/// Rows of the work image (from the top) that no moving row after the
/// first `rows` changes: all of them once every row is blended.
int flightFinishedRows(const FlightFrame& frame, int rows);

/// The fewest moving rows to blend for the work image's first `finished`
/// rows to be done (flightFinishedRows of it is at least `finished`).
int flightRowsToFinish(const FlightFrame& frame, int finished);

/// Background rows in the work image once the first `rows` moving rows are
/// blended: those their pixels can reach.
int flightBackgroundRows(const FlightFrame& frame, int rows);

/// Blends moving rows progress.rows to rows - 1 into `work`, copying first
/// the background rows they can reach, and moves `progress` on. Reads
/// moving rows progress.rows to rows - 1 and background rows
/// progress.copied to flightBackgroundRows(frame, rows) - 1 only. Blending
/// every row in bands from FlightProgress{} gives rebuildFlight's bytes;
/// `tables` are filled for the frame's phase. Needs what rebuildFlight
/// needs.
using RebuildFlightRowsFunction = void (*)(const FlightFrame& frame, const FrameTables& tables,
                                           uint32_t* work, uint32_t* scratch,
                                           FlightProgress& progress, int rows);

/// The widest band version whose extensions are all in `features`.
RebuildFlightRowsFunction rebuildFlightRowsFor(CpuFeatures features);

/// The widest band version this processor runs.
void rebuildFlightRows(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                       uint32_t* scratch, FlightProgress& progress, int rows);

} // namespace tavrelle
