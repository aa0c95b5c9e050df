// Cross-fade of two 0xAARRGGBB pixels by a phase of 0..255.
#pragma once

#include "cpu.h"

#include <cstdint>

namespace tavrelle {

/// The cross-fade rule: a fully transparent pixel of one image does not tint
/// the other; otherwise each channel is a + (b - a) * p / 255, truncated
/// toward zero.
inline uint32_t crossFadePixel(uint32_t a, uint32_t b, int p) {
    const int aAlpha = static_cast<int>(a >> 24);
    const int bAlpha = static_cast<int>(b >> 24);
    if (bAlpha == 0) {
        const uint32_t alpha = static_cast<uint32_t>(aAlpha - aAlpha * p / 255);
        return (a & 0x00FFFFFFu) | (alpha << 24);
    }
    if (aAlpha == 0) {
        const uint32_t alpha = static_cast<uint32_t>(bAlpha * p / 255);
        return (b & 0x00FFFFFFu) | (alpha << 24);
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int av = static_cast<int>((a >> shift) & 0xFF);
        const int bv = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(av + (bv - av) * p / 255) << shift;
    }
    return out;
}

/// out[i] = crossFadePixel(a[i], b[i], p) for i < count: the plain version.
void crossFadeRowReference(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p);

/// The same bytes as crossFadeRowReference, computed faster: the widest
/// vector code this processor runs, chosen once.
void crossFadeRow(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p);

using CrossFadeRowFunction = void (*)(const uint32_t* a, const uint32_t* b, uint32_t* out,
                                      int count, int p);

/// The widest version of crossFadeRow whose extensions are all in
/// `features` (none: the plain version).
CrossFadeRowFunction crossFadeRowFor(CpuFeatures features);

/// out[j] = crossFadePixel(a[aColumns[j]], b[bColumns[j]], p) for j < count:
/// the fade of two rows of `width` pixels sampled through column maps
/// (indices 0..width - 1). The plain version.
void crossFadeSampledReference(const uint32_t* a, const int32_t* aColumns, const uint32_t* b,
                               const int32_t* bColumns, int width, uint32_t* out, int count, int p);

/// The same bytes, computed with the widest vector code this processor runs.
void crossFadeSampled(const uint32_t* a, const int32_t* aColumns, const uint32_t* b,
                      const int32_t* bColumns, int width, uint32_t* out, int count, int p);

using CrossFadeSampledFunction = void (*)(const uint32_t* a, const int32_t* aColumns,
                                          const uint32_t* b, const int32_t* bColumns, int width,
                                          uint32_t* out, int count, int p);

/// The widest version of crossFadeSampled whose extensions are all in
/// `features` (none: the plain version).
CrossFadeSampledFunction crossFadeSampledFor(CpuFeatures features);

} // namespace tavrelle
