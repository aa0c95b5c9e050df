// What the versions of the flight rebuild share.
#pragma once

#include "flight.h"

#include <cstdint>

namespace tavrelle {

/// A pixel's target distance that marks it as flown out of the image.
constexpr int32_t kFlightSkipped = INT32_MIN;

/// Copies background rows into `work` from row `*copied` on, up to the
/// last row a pixel of source row `y` can reach (127 rows further), so that
/// those rows are fresh in the cache when the pixels land.
void copyFlightBackgroundAhead(const FlightFrame& frame, uint32_t* work, int y, int* copied);

#if TAVRELLE_X86
void rebuildFlightAvx512(const FlightFrame& frame, uint32_t* work, uint32_t* scratch);
#endif

} // namespace tavrelle
