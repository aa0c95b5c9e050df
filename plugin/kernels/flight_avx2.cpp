// The AVX2 flight rebuild: every pixel's target and weight computed eight
// at a time from per-frame tables, then the blends in pixel order
// (blendFlightRows), as the AVX-512 version does sixteen at a time.
#include "flight_blend.h"
#include "flight_paths.h"

#if TAVRELLE_X86
#include <immintrin.h>

#include <algorithm>

namespace tavrelle {
namespace {

/// Eight pixels' targets, as distances from the pixel or kFlightSkipped,
/// and weights, from their rule entries: the pixels x..x + 7 of row y.
struct Targets {
    __m256i distances, weights;
};

TAVRELLE_AVX2 inline Targets targetsOf(__m256i entry, int x, int y, int width, int height,
                                       const FrameTables& tables) {
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256i threshold = _mm256_and_si256(_mm256_srli_epi32(entry, 16), bytes);
    const __m256i direction = _mm256_and_si256(entry, bytes);
    const __m256i distance = _mm256_and_si256(_mm256_srli_epi32(entry, 8), bytes);
    // t = max(base - T, 0), 0..255.
    const __m256i t = _mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(tables.base), threshold),
                                       _mm256_setzero_si256());
    const __m256i turn = _mm256_i32gather_epi32(tables.turns, direction, 4);
    // D * t (0..65025): both in the low 16 bits, the high halves 0.
    const __m256i reach = _mm256_madd_epi16(distance, t);
    const __m256i cosine = _mm256_srai_epi32(_mm256_slli_epi32(turn, 16), 16);
    const __m256i sine = _mm256_srai_epi32(turn, 16);
    // |table * D * t| < 2^27; the arithmetic shift is the floor division.
    const __m256i dx = _mm256_srai_epi32(_mm256_mullo_epi32(cosine, reach), 19);
    const __m256i dy = _mm256_srai_epi32(_mm256_mullo_epi32(sine, reach), 19);
    const __m256i tx = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(x)), dx);
    const __m256i ty = _mm256_add_epi32(_mm256_set1_epi32(y), dy);
    const __m256i none = _mm256_set1_epi32(-1);
    const __m256i inside =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(tx, none),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(width), tx)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(ty, none),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(height), ty)));
    // For a target inside, |dy * width + dx| < width * height < 2^31.
    const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(dy, _mm256_set1_epi32(width)), dx);
    // The weight t * 255 / (256 - T), exact in single precision
    // (flight_paths.h).
    const __m256 scaled = _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_slli_epi32(t, 8), t));
    const __m256 divisor = _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_set1_epi32(256), threshold));
    return {_mm256_blendv_epi8(_mm256_set1_epi32(kFlightSkipped), offset, inside),
            _mm256_cvttps_epi32(_mm256_div_ps(scaled, divisor))};
}

TAVRELLE_AVX2 void rowTargets(const uint32_t* rule, int y, int width, int height,
                              const FrameTables& tables, int32_t* distances, uint32_t* weights,
                              const uint32_t* ruleAhead) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        if (x % 16 == 0)
            fetchLine(ruleAhead, x);
        const Targets t = targetsOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rule + x)),
                                    x, y, width, height, tables);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(distances + x), t.distances);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + x), t.weights);
    }
    if (x < width) {
        // The row's last pixels, through copies.
        alignas(32) uint32_t entries[8] = {};
        alignas(32) int32_t tailDistances[8];
        alignas(32) uint32_t tailWeights[8];
        std::copy(rule + x, rule + width, entries);
        const Targets t = targetsOf(_mm256_load_si256(reinterpret_cast<const __m256i*>(entries)), x,
                                    y, width, height, tables);
        _mm256_store_si256(reinterpret_cast<__m256i*>(tailDistances), t.distances);
        _mm256_store_si256(reinterpret_cast<__m256i*>(tailWeights), t.weights);
        std::copy(tailDistances, tailDistances + (width - x), distances + x);
        std::copy(tailWeights, tailWeights + (width - x), weights + x);
    }
}

TAVRELLE_AVX2 void blendRow(uint32_t* row, const uint32_t* moving, const int32_t* distances,
                            const uint32_t* weights, const FrameTables& tables, int width) {
    blendRowWith(row, moving, distances, weights, width, BlendSsse3{tables});
}

} // namespace

TAVRELLE_AVX2 void rebuildFlightAvx2(const FlightFrame& frame, uint32_t* work, uint32_t* scratch) {
    FrameTables tables;
    fillFrameTables(tables, frame);
    blendFlightRows(frame, tables, work, scratch, rowTargets, blendRow);
}

} // namespace tavrelle
#endif
