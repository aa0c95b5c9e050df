// Copying a stretch of a row while the processor fetches the stretch that
// will be copied next.
#pragma once

#include "cpu.h"

#include <cstdint>

namespace tavrelle {

/// Copies `count` pixels from `source` to `out` (the two do not overlap)
/// and, when `upcoming` is not null, asks the processor meanwhile for the
/// lines of the `count` pixels at `upcoming` (the same columns of a row
/// that is copied soon after) — one line for every 16 pixels the vector
/// loop copies, so the first and last few pixels of a stretch, and stretches
/// of fewer than 32, may go without. A frame put together from stretches
/// of rows of two images breaks the processor's own read-ahead at every
/// stretch; fetching a few rows ahead makes up for it.
using CopyRowFunction = void (*)(const uint32_t* source, uint32_t* out, int count,
                                 const uint32_t* upcoming);

/// The plain version: memcpy, nothing fetched ahead.
void copyRowReference(const uint32_t* source, uint32_t* out, int count, const uint32_t* upcoming);

/// The widest version whose extensions are all in `features` (none: the
/// plain version).
CopyRowFunction copyRowFor(CpuFeatures features);

/// The widest version this processor runs, chosen once.
void copyRow(const uint32_t* source, uint32_t* out, int count, const uint32_t* upcoming);

} // namespace tavrelle
