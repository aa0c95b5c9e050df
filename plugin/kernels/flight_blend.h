// The row blends of the flight rebuild's vector versions: the loop over a
// row's flights, and the blend of AVX2 and wider versions (SSSE3), which
// each version inlines into a function of its own instructions.
#pragma once

#include "flight_paths.h"

#if TAVRELLE_X86
#include <immintrin.h>

#include <algorithm>

namespace tavrelle {

/// (s * (255 - w) + o * w) / 255 per channel for two pixels: the bytes of
/// s and o paired, moved to -128..127, multiplied by (255 - w, w) and
/// summed to v - 255 * 128 (v <= 65025), then v / 255 == (v * 32897) >> 23.
/// `s` holds the two pixels in its low half, `o` too, `weights` the byte
/// pairs of the first pixel's weight in its low half, the second's above.
TAVRELLE_SSSE3 inline __m128i blendTwoPixels(__m128i s, __m128i o, __m128i weights) {
    const __m128i pairs =
        _mm_xor_si128(_mm_unpacklo_epi8(s, o), _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i sum = _mm_add_epi16(_mm_maddubs_epi16(weights, pairs), _mm_set1_epi16(32640));
    const __m128i quotient = _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(-32639)), 7);
    return _mm_packus_epi16(quotient, quotient);
}

/// The blends of one row's flights into their targets, in pixel order,
/// with the targets' lines asked for ahead (they lie anywhere within 127
/// rows and columns). Two flights at a time where they land on different
/// places and neither carries kFlightSameRowAhead, else one at a time.
/// `Blend` has `one(s, o, w)`, the blend of pixel s into o with weight w,
/// and `two(row, t0, t1, s, w0, w1)`, the blends of s[0] into row[t0] and
/// s[1] into row[t1] (t0 != t1); this is inlined into each version's
/// function, and its blends with it.
template <typename Blend>
inline __attribute__((always_inline)) void blendRowWith(uint32_t* row, const uint32_t* rule,
                                                        const FlightRow& flights, int count,
                                                        int base, const Blend& blend) {
    // 256: the fastest of 16 to 1024 in one run of each on an AMD Zen 5,
    // measured when every pixel of a row was blended one at a time.
    constexpr int kAhead = 256;
    const int32_t* targets = flights.targets;
    const uint32_t* weights = flights.weights;
    const uint32_t* pixels = flights.pixels;
    for (int i = 0; i < std::min(kAhead, count); ++i)
        __builtin_prefetch(row + targets[i], 1, 3);
    auto blendOne = [&](int i) __attribute__((always_inline)) {
        uint32_t weight = weights[i];
        if (weight & kFlightSameRowAhead) {
            // The target is the column targets[i] of this row; a still
            // pixel there covers what lands on it from the left.
            if (flightStill(rule[targets[i]], base))
                return;
            weight &= 0xFF;
        }
        uint32_t& target = row[targets[i]];
        target = blend.one(pixels[i], target, weight);
    };
    auto blendPair = [&](int i) __attribute__((always_inline)) {
        const int32_t t0 = targets[i], t1 = targets[i + 1];
        const uint32_t w0 = weights[i], w1 = weights[i + 1];
        if (((w0 | w1) & kFlightSameRowAhead) == 0 && t0 != t1) {
            blend.two(row, t0, t1, pixels + i, w0, w1);
        } else {
            blendOne(i);
            blendOne(i + 1);
        }
    };
    int i = 0;
    // Pairs while the targets kAhead flights on exist, asking for those,
    // then the rest.
    for (; i + kAhead + 2 <= count; i += 2) {
        __builtin_prefetch(row + targets[i + kAhead], 1, 3);
        __builtin_prefetch(row + targets[i + kAhead + 1], 1, 3);
        blendPair(i);
    }
    for (; i + 2 <= count; i += 2)
        blendPair(i);
    if (i < count)
        blendOne(i);
}

struct BlendSsse3 {
    const FrameTables& tables;
    TAVRELLE_SSSE3 uint32_t one(uint32_t s, uint32_t o, uint32_t w) const {
        return static_cast<uint32_t>(_mm_cvtsi128_si32(blendTwoPixels(
            _mm_cvtsi32_si128(static_cast<int>(s)), _mm_cvtsi32_si128(static_cast<int>(o)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&tables.weightPairs[w])))));
    }
    TAVRELLE_SSSE3 void two(uint32_t* row, int32_t t0, int32_t t1, const uint32_t* s, uint32_t w0,
                            uint32_t w1) const {
        const __m128i o = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[t0])),
                                             _mm_cvtsi32_si128(static_cast<int>(row[t1])));
        const __m128i weights = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&tables.weightPairs[w0])),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&tables.weightPairs[w1])));
        const __m128i blended =
            blendTwoPixels(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), o, weights);
        row[t0] = static_cast<uint32_t>(_mm_cvtsi128_si32(blended));
        row[t1] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(blended, 1)));
    }
};

} // namespace tavrelle
#endif
