// The row blends of the flight rebuild's vector versions: the loop over a
// row's pixels, and the blend of AVX2 and wider versions (SSSE3), which
// each version inlines into a function of its own instructions.
#pragma once

#include "flight_paths.h"

#if TAVRELLE_X86
#include <immintrin.h>

#include <algorithm>

namespace tavrelle {

/// (s * (255 - w) + o * w) / 255 per channel: the bytes of s and o paired,
/// moved to -128..127, multiplied by (255 - w, w) and summed to
/// v - 255 * 128 (v <= 65025), then v / 255 == (v * 32897) >> 23.
TAVRELLE_SSSE3 inline uint32_t blendPixel(uint32_t s, uint32_t o, const uint64_t* weightPair) {
    const __m128i pairs = _mm_xor_si128(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s)),
                                                          _mm_cvtsi32_si128(static_cast<int>(o))),
                                        _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weightPair));
    const __m128i sum = _mm_add_epi16(_mm_maddubs_epi16(weights, pairs), _mm_set1_epi16(32640));
    const __m128i quotient = _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(-32639)), 7);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(quotient, quotient)));
}

/// The blends of one row's flights into their targets, in pixel order,
/// with the targets' lines asked for ahead (they lie anywhere within 127
/// rows and columns). `blend(s, o, w)` blends pixel s into o with weight
/// w; this is inlined into each version's function, and its blend with it.
template <typename Blend>
inline __attribute__((always_inline)) void blendRowWith(uint32_t* row, const uint32_t* rule,
                                                        const FlightRow& flights, int count,
                                                        int base, const Blend& blend) {
    // 256: the fastest of 16 to 1024 in one run of each on an AMD Zen 5.
    constexpr int kAhead = 256;
    const int32_t* targets = flights.targets;
    for (int i = 0; i < std::min(kAhead, count); ++i)
        __builtin_prefetch(row + targets[i], 1, 3);
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(row + targets[i + kAhead], 1, 3);
        uint32_t weight = flights.weights[i];
        if (weight & kFlightSameRowAhead) {
            // The target is the column targets[i] of this row; a still
            // pixel there covers what lands on it from the left.
            if (flightStill(rule[targets[i]], base))
                continue;
            weight &= 0xFF;
        }
        uint32_t& target = row[targets[i]];
        target = blend(flights.pixels[i], target, weight);
    }
}

struct BlendSsse3 {
    const FrameTables& tables;
    TAVRELLE_SSSE3 uint32_t operator()(uint32_t s, uint32_t o, uint32_t w) const {
        return blendPixel(s, o, &tables.weightPairs[w]);
    }
};

} // namespace tavrelle
#endif
