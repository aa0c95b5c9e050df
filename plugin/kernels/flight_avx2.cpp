// The AVX2 flight rebuild: every pixel's target and weight computed eight
// at a time from per-frame tables, still pixels stored into the work row as
// they are and the flights packed into a list, then blended in pixel order
// (blendFlightRows), as the AVX-512 version does sixteen at a time.
#include "flight_blend.h"
#include "flight_paths.h"

#if TAVRELLE_X86
#include <immintrin.h>

#include <algorithm>

namespace tavrelle {
namespace {

/// Eight pixels' targets, as indices from their row's first pixel, and
/// weights (with kFlightSameRowAhead), from their rule entries: the pixels
/// in `columns` of row y; which of them fly and land inside the image, and
/// which stay still.
struct Targets {
    __m256i targets, weights, flying, still;
};

TAVRELLE_AVX2 inline Targets targetsOf(__m256i entry, __m256i columns, __m256i base, int y,
                                       int width, int height, const FrameTables& tables) {
    const __m256i bytes = _mm256_set1_epi32(0xFF);
    const __m256i threshold = _mm256_and_si256(_mm256_srli_epi32(entry, 16), bytes);
    const __m256i direction = _mm256_and_si256(entry, bytes);
    const __m256i distance = _mm256_and_si256(_mm256_srli_epi32(entry, 8), bytes);
    // t = max(base - T, 0), 0..255.
    const __m256i t = _mm256_max_epi32(_mm256_sub_epi32(base, threshold), _mm256_setzero_si256());
    const __m256i turn = _mm256_i32gather_epi32(tables.turns, direction, 4);
    // D * t (0..65025): both in the low 16 bits, the high halves 0.
    const __m256i reach = _mm256_madd_epi16(distance, t);
    const __m256i cosine = _mm256_srai_epi32(_mm256_slli_epi32(turn, 16), 16);
    const __m256i sine = _mm256_srai_epi32(turn, 16);
    // |table * D * t| < 2^27; the arithmetic shift is the floor division.
    const __m256i dx = _mm256_srai_epi32(_mm256_mullo_epi32(cosine, reach), 19);
    const __m256i dy = _mm256_srai_epi32(_mm256_mullo_epi32(sine, reach), 19);
    const __m256i tx = _mm256_add_epi32(columns, dx);
    const __m256i ty = _mm256_add_epi32(_mm256_set1_epi32(y), dy);
    const __m256i none = _mm256_set1_epi32(-1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i inside =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(tx, none),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(width), tx)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(ty, none),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(height), ty)));
    const __m256i still = _mm256_cmpeq_epi32(t, zero);
    // The weight t * 255 / (256 - T), exact in single precision
    // (flight_paths.h).
    const __m256 scaled = _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_slli_epi32(t, 8), t));
    const __m256 divisor = _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_set1_epi32(256), threshold));
    const __m256i ahead =
        _mm256_and_si256(_mm256_cmpeq_epi32(dy, zero), _mm256_cmpgt_epi32(dx, zero));
    // For a target inside, |dy * width + tx| < width * height < 2^31; for
    // one outside the value is not used (and may wrap).
    return {_mm256_add_epi32(_mm256_mullo_epi32(dy, _mm256_set1_epi32(width)), tx),
            _mm256_or_si256(_mm256_cvttps_epi32(_mm256_div_ps(scaled, divisor)),
                            _mm256_and_si256(ahead, _mm256_set1_epi32(kFlightSameRowAhead))),
            _mm256_andnot_si256(still, inside), still};
}

/// For each set of eight lanes (a bit each), the set lanes' indices in
/// order, a byte each from the lowest: the permute that packs them.
struct PackingTable {
    uint64_t order[256];
    constexpr PackingTable() : order() {
        for (int mask = 0; mask < 256; ++mask) {
            int n = 0;
            for (int lane = 0; lane < 8; ++lane)
                if (mask >> lane & 1)
                    order[mask] |= static_cast<uint64_t>(lane) << (8 * n++);
        }
    }
};
constexpr PackingTable kPacking;

/// The still pixels and flights of the eight pixels in `columns` (entries,
/// colours and work pixels given; `base` is tables.base in every lane): the
/// still colours into `work`, the flights after the `count` in `flights`,
/// whose arrays must hold 8 more.
TAVRELLE_AVX2 inline int eightTargets(__m256i entry, __m256i colours, uint32_t* work,
                                      __m256i columns, __m256i base, int y, int width, int height,
                                      const FrameTables& tables, const FlightRow& flights,
                                      int count) {
    const Targets t = targetsOf(entry, columns, base, y, width, height, tables);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(work), t.still, colours);
    const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(t.flying));
    const __m256i order = _mm256_cvtepu8_epi32(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPacking.order[mask])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(flights.targets + count),
                        _mm256_permutevar8x32_epi32(t.targets, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(flights.weights + count),
                        _mm256_permutevar8x32_epi32(t.weights, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(flights.pixels + count),
                        _mm256_permutevar8x32_epi32(colours, order));
    return count + __builtin_popcount(static_cast<unsigned>(mask));
}

TAVRELLE_AVX2 int rowTargets(const uint32_t* rule, const uint32_t* moving, uint32_t* workRow, int y,
                             int width, int height, const FrameTables& tables,
                             const FlightRow& flights, const uint32_t* ruleAhead) {
    int count = 0, x = 0;
    // Copies the compiler keeps in registers: the stores below may not
    // change them.
    const FlightRow out = flights;
    const __m256i base = _mm256_set1_epi32(tables.base);
    // Without a rule row ahead, the row's own lines are asked for again, so
    // the loop needs no test for a missing row.
    const uint32_t* ahead = ruleAhead ? ruleAhead : rule;
    __m256i columns = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // count <= x: the flights of the eight pixels fit into the arrays.
    for (; x + 8 <= width; x += 8) {
        if (x % 16 == 0) {
            __builtin_prefetch(ahead + x, 0, 3);
            if (x + kFlightMovingAhead < width)
                __builtin_prefetch(moving + x + kFlightMovingAhead, 0, 3);
        }
        count = eightTargets(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rule + x)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(moving + x)),
                             workRow + x, columns, base, y, width, height, tables, out, count);
        columns = _mm256_add_epi32(columns, _mm256_set1_epi32(8));
    }
    if (x < width) {
        // The row's last pixels, through copies.
        const int n = width - x;
        alignas(32) uint32_t entries[8] = {}, colours[8] = {}, work[8] = {};
        alignas(32) int32_t targets[8];
        alignas(32) uint32_t weights[8], pixels[8];
        std::copy(rule + x, rule + width, entries);
        std::copy(moving + x, moving + width, colours);
        std::copy(workRow + x, workRow + width, work);
        // The lanes past the row have entry 0, distance 0: they land on
        // their own columns, outside the image, and are never flights.
        const FlightRow tail{targets, weights, pixels};
        const int more = eightTargets(_mm256_load_si256(reinterpret_cast<const __m256i*>(entries)),
                                      _mm256_load_si256(reinterpret_cast<const __m256i*>(colours)),
                                      work, columns, base, y, width, height, tables, tail, 0);
        std::copy(work, work + n, workRow + x);
        std::copy(targets, targets + more, flights.targets + count);
        std::copy(weights, weights + more, flights.weights + count);
        std::copy(pixels, pixels + more, flights.pixels + count);
        count += more;
    }
    return count;
}

TAVRELLE_AVX2 void blendRow(uint32_t* row, const uint32_t* rule, const FlightRow& flights,
                            int count, const FrameTables& tables) {
    blendRowWith(row, rule, flights, count, tables.base, BlendSsse3{tables});
}

} // namespace

TAVRELLE_AVX2 void rebuildFlightRowsAvx2(const FlightFrame& frame, const FrameTables& tables,
                                         uint32_t* work, uint32_t* scratch,
                                         FlightProgress& progress, int rows) {
    blendFlightRows(frame, tables, work, scratch, progress, rows, rowTargets, blendRow);
}

} // namespace tavrelle
#endif
