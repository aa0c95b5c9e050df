// The AVX-512 flight rebuild: every pixel's target and weight computed
// sixteen at a time from per-frame tables, still pixels stored into the
// work row as they are and the flights packed into a list, then blended in
// pixel order (blendFlightRows).
#include "flight_blend.h"
#include "flight_paths.h"

#include "avx512_intrinsics.h"

#if TAVRELLE_X86
#include <algorithm>

namespace tavrelle {
namespace {

/// Sixteen pixels' targets from their rule entries: the displacement, the
/// weight, and which targets lie inside the image.
struct Targets {
    __m512i t, dx, dy, tx, weight;
    __mmask16 inside;
};

/// The turns (FrameTables::turns) of sixteen directions (0..255), looked
/// up by permutes and blends rather than gathered: on an AMD Zen 5, the
/// targets' step took 39% of a mid-phase rebuild's time with two gathers
/// and 29% with permutes and a division instead (perf samples).
TAVRELLE_AVX512 inline __m512i turnsOf(const FrameTables& tables, __m512i direction) {
    // Each permute picks from 32 entries by the direction's low five bits;
    // its bits 5, 6 and 7 choose among the eight picks.
    __m512i pick[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        pick[i] = _mm512_permutex2var_epi32(_mm512_load_si512(tables.turns + 32 * i), direction,
                                            _mm512_load_si512(tables.turns + 32 * i + 16));
    const __mmask16 bit5 = _mm512_test_epi32_mask(direction, _mm512_set1_epi32(32));
    const __mmask16 bit6 = _mm512_test_epi32_mask(direction, _mm512_set1_epi32(64));
    const __mmask16 bit7 = _mm512_test_epi32_mask(direction, _mm512_set1_epi32(128));
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i)
        pick[i] = _mm512_mask_blend_epi32(bit5, pick[2 * i], pick[2 * i + 1]);
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i)
        pick[i] = _mm512_mask_blend_epi32(bit6, pick[2 * i], pick[2 * i + 1]);
    return _mm512_mask_blend_epi32(bit7, pick[0], pick[1]);
}

/// The weights t * 255 / (256 - T) of sixteen pixels, exact in single
/// precision (flight_paths.h).
TAVRELLE_AVX512 inline __m512i flightWeights(__m512i t, __m512i threshold) {
    const __m512 scaled = _mm512_cvtepi32_ps(_mm512_sub_epi32(_mm512_slli_epi32(t, 8), t));
    const __m512 divisor = _mm512_cvtepi32_ps(_mm512_sub_epi32(_mm512_set1_epi32(256), threshold));
    return _mm512_cvttps_epi32(_mm512_div_ps(scaled, divisor));
}

TAVRELLE_AVX512 inline Targets targetsOf(__m512i entry, int x, int y, int width, int height,
                                         const FrameTables& tables) {
    alignas(64) static const int32_t kIota[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                  8, 9, 10, 11, 12, 13, 14, 15};
    const __m512i bytes = _mm512_set1_epi32(0xFF);
    const __m512i threshold = _mm512_and_si512(_mm512_srli_epi32(entry, 16), bytes);
    const __m512i direction = _mm512_and_si512(entry, bytes);
    const __m512i distance = _mm512_and_si512(_mm512_srli_epi32(entry, 8), bytes);
    // t = max(base - T, 0), 0..255.
    const __m512i t = _mm512_max_epi32(_mm512_sub_epi32(_mm512_set1_epi32(tables.base), threshold),
                                       _mm512_setzero_si512());
    const __m512i turn = turnsOf(tables, direction);
    // D * t (0..65025): both in the low 16 bits, the high halves 0.
    const __m512i reach = _mm512_madd_epi16(distance, t);
    const __m512i cosine = _mm512_srai_epi32(_mm512_slli_epi32(turn, 16), 16);
    const __m512i sine = _mm512_srai_epi32(turn, 16);
    // |table * D * t| < 2^27; the arithmetic shift is the floor division.
    Targets targets;
    targets.dx = _mm512_srai_epi32(_mm512_mullo_epi32(cosine, reach), 19);
    targets.dy = _mm512_srai_epi32(_mm512_mullo_epi32(sine, reach), 19);
    targets.t = t;
    targets.tx = _mm512_add_epi32(_mm512_add_epi32(_mm512_load_si512(kIota), _mm512_set1_epi32(x)),
                                  targets.dx);
    const __m512i ty = _mm512_add_epi32(_mm512_set1_epi32(y), targets.dy);
    targets.inside = _mm512_cmplt_epu32_mask(targets.tx, _mm512_set1_epi32(width)) &
                     _mm512_cmplt_epu32_mask(ty, _mm512_set1_epi32(height));
    targets.weight = flightWeights(t, threshold);
    return targets;
}

TAVRELLE_AVX512 inline __mmask16 lanesFrom(int x, int width) {
    return width - x >= 16 ? static_cast<__mmask16>(0xFFFF)
                           : static_cast<__mmask16>((1u << (width - x)) - 1);
}

/// The still pixels of one row into the work row, and its flights.
TAVRELLE_AVX512 int rowTargets(const uint32_t* rule, const uint32_t* moving, uint32_t* workRow,
                               int y, int width, int height, const FrameTables& tables,
                               const FlightRow& flights, const uint32_t* ruleAhead) {
    int count = 0;
    for (int x = 0; x < width; x += 16) {
        fetchLine(ruleAhead, x);
        if (x + kFlightMovingAhead < width)
            __builtin_prefetch(moving + x + kFlightMovingAhead, 0, 3);
        const __mmask16 lanes = lanesFrom(x, width);
        const __m512i entry = _mm512_maskz_loadu_epi32(lanes, rule + x);
        const __m512i colours = _mm512_maskz_loadu_epi32(lanes, moving + x);
        const Targets t = targetsOf(entry, x, y, width, height, tables);
        const __mmask16 still = _mm512_cmpeq_epi32_mask(t.t, _mm512_setzero_si512()) & lanes;
        _mm512_mask_storeu_epi32(workRow + x, still, colours);
        // Lanes past the row have distance 0: they land on their own
        // columns, outside the image, and are never flights.
        const __mmask16 flying = t.inside & static_cast<__mmask16>(~still);
        const __mmask16 ahead = _mm512_cmpeq_epi32_mask(t.dy, _mm512_setzero_si512()) &
                                _mm512_cmpgt_epi32_mask(t.dx, _mm512_setzero_si512());
        // For a target inside, |dy * width + tx| < width * height < 2^31.
        const __m512i target =
            _mm512_add_epi32(_mm512_mullo_epi32(t.dy, _mm512_set1_epi32(width)), t.tx);
        const __m512i weight =
            _mm512_mask_or_epi32(t.weight, ahead, t.weight, _mm512_set1_epi32(kFlightSameRowAhead));
        const __mmask16 packed = static_cast<__mmask16>((1u << __builtin_popcount(flying)) - 1);
        _mm512_mask_storeu_epi32(flights.targets + count, packed,
                                 _mm512_maskz_compress_epi32(flying, target));
        _mm512_mask_storeu_epi32(flights.weights + count, packed,
                                 _mm512_maskz_compress_epi32(flying, weight));
        _mm512_mask_storeu_epi32(flights.pixels + count, packed,
                                 _mm512_maskz_compress_epi32(flying, colours));
        count += __builtin_popcount(flying);
    }
    return count;
}

TAVRELLE_AVX512 void blendRow(uint32_t* row, const uint32_t* rule, const FlightRow& flights,
                              int count, const FrameTables& tables) {
    blendRowWith(row, rule, flights, count, tables.base, BlendSsse3{tables});
}

} // namespace

TAVRELLE_AVX512 void rebuildFlightRowsAvx512(const FlightFrame& frame, const FrameTables& tables,
                                             uint32_t* work, uint32_t* scratch,
                                             FlightProgress& progress, int rows) {
    blendFlightRows(frame, tables, work, scratch, progress, rows, rowTargets, blendRow);
}

} // namespace tavrelle
#endif
