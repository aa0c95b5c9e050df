// The AVX2 box blur: the plan of the AVX-512 version in 256-bit vectors.
// Running column sums, then per row a prefix sum of the column sums, so
// that each window sum is one subtraction: two pixels (eight 32-bit channel
// sums) a vector, or four pixels in 16-bit lanes for small windows.
#include "box_blur_paths.h"

#if TAVRELLE_X86
#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#if defined(__GNUC__) && !defined(__clang__) && defined(_WIN64)
// GCC 12 for 64-bit Windows reports "AVX vector return without AVX
// enabled" at the end of this file since the large windows' per-column
// products came in, without naming a function. Every function here that
// returns a vector carries TAVRELLE_AVX2 and is internal to the file, so no
// call made with AVX vectors crosses to code compiled without AVX.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace tavrelle {
namespace {

/// Two pixels of a row as eight 32-bit channel values.
TAVRELLE_AVX2 inline __m256i widenTwo(const uint32_t* pixels) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)));
}

/// One pixel as four 32-bit channel values.
TAVRELLE_AVX2 inline __m128i widenOne(const uint32_t* pixel) {
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(*pixel)));
}

/// Writes the running sums of four columns' sums (`low`, `high`) after
/// `carry` to `prefix`, and moves the carry on: one addition on the
/// carry's chain for the four.
TAVRELLE_AVX2 inline void prefixFour(__m256i low, __m256i high, uint32_t* prefix, __m256i& carry) {
    const __m256i first = _mm256_add_epi32(low, _mm256_permute2x128_si256(low, low, 0x08));
    const __m256i second =
        _mm256_add_epi32(_mm256_add_epi32(high, _mm256_permute2x128_si256(high, high, 0x08)),
                         _mm256_permute2x128_si256(first, first, 0x11));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix), _mm256_add_epi32(first, carry));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + 8), _mm256_add_epi32(second, carry));
    carry = _mm256_add_epi32(carry, _mm256_permute2x128_si256(second, second, 0x11));
}

/// Adds the entering row and subtracts the leaving one (either may be
/// absent) to the column sums of columns from..to - 1, and writes the
/// running prefix of the column sums, per channel and modulo 2^32
/// (differences of two prefixes are the window sums, below 2^32): `prefix`
/// receives, four values per column, the sums of columns 0..x for
/// x = from..to - 1. `carry` holds the sum of columns 0..from - 1 in both
/// halves, and of columns 0..to - 1 after. `from` is even.
template <bool Enter, bool Leave>
TAVRELLE_AVX2 void updateColumns(uint32_t* sums, const uint32_t* entering, const uint32_t* leaving,
                                 int from, int to, uint32_t* prefix, __m256i& carryInOut) {
    __m256i carry = carryInOut; // in a register: the stores below may alias the reference
    int x = from;
    for (; x + 4 <= to; x += 4) {
        __m256i c[2];
        for (int k = 0; k < 2; ++k) {
            __m256i* s = reinterpret_cast<__m256i*>(sums + 4 * (x + 2 * k));
            c[k] = _mm256_loadu_si256(s);
            if (Enter)
                c[k] = _mm256_add_epi32(c[k], widenTwo(entering + x + 2 * k));
            if (Leave)
                c[k] = _mm256_sub_epi32(c[k], widenTwo(leaving + x + 2 * k));
            _mm256_storeu_si256(s, c[k]);
        }
        prefixFour(c[0], c[1], prefix + 4 * (x - from), carry);
    }
    for (; x + 2 <= to; x += 2) {
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + 4 * x));
        if (Enter)
            c = _mm256_add_epi32(c, widenTwo(entering + x));
        if (Leave)
            c = _mm256_sub_epi32(c, widenTwo(leaving + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 4 * x), c);
        // The second column's running sum: its sums plus the first's.
        const __m256i running = _mm256_add_epi32(c, _mm256_permute2x128_si256(c, c, 0x08));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + 4 * (x - from)),
                            _mm256_add_epi32(running, carry));
        carry = _mm256_add_epi32(carry, _mm256_permute2x128_si256(running, running, 0x11));
    }
    if (x < to) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * x));
        if (Enter)
            c = _mm_add_epi32(c, widenOne(entering + x));
        if (Leave)
            c = _mm_sub_epi32(c, widenOne(leaving + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * x), c);
        const __m128i running = _mm_add_epi32(c, _mm256_castsi256_si128(carry));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4 * (x - from)), running);
        carry = _mm256_broadcastsi128_si256(running);
    }
    carryInOut = carry;
}

/// The 16-bit sums of the four columns from x on, moved by the entering
/// and leaving rows (where present) and stored.
template <bool Enter, bool Leave>
TAVRELLE_AVX2 inline __m256i moveSixteen(Sum16* sums, const uint32_t* entering,
                                         const uint32_t* leaving, int x) {
    __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + 4 * x));
    if (Enter)
        c = _mm256_add_epi16(c, _mm256_cvtepu8_epi16(_mm_loadu_si128(
                                    reinterpret_cast<const __m128i*>(entering + x))));
    if (Leave)
        c = _mm256_sub_epi16(c, _mm256_cvtepu8_epi16(_mm_loadu_si128(
                                    reinterpret_cast<const __m128i*>(leaving + x))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 4 * x), c);
    return c;
}

/// moveSixteen for the `count` (1..3) columns from x on at a row's end,
/// through copies padded with zeros: the sums past the row come out 0.
template <bool Enter, bool Leave>
TAVRELLE_AVX2 __m256i moveSixteenAtEnd(Sum16* sums, const uint32_t* entering,
                                       const uint32_t* leaving, int x, int count) {
    alignas(32) uint16_t tailSums[16] = {};
    alignas(16) uint32_t tailEntering[4] = {}, tailLeaving[4] = {};
    std::copy(sums + 4 * x, sums + 4 * (x + count), tailSums);
    if (Enter)
        std::copy(entering + x, entering + x + count, tailEntering);
    if (Leave)
        std::copy(leaving + x, leaving + x + count, tailLeaving);
    const __m256i c = moveSixteen<Enter, Leave>(tailSums, tailEntering, tailLeaving, 0);
    std::copy(tailSums, tailSums + 4 * count, sums + 4 * x);
    return c;
}

/// prefixFour of four columns' 16-bit sums.
TAVRELLE_AVX2 inline void prefixFourWide(__m256i c, uint32_t* prefix, __m256i& carry) {
    prefixFour(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(c)),
               _mm256_cvtepu16_epi32(_mm256_extracti128_si256(c, 1)), prefix, carry);
}

/// updateColumns with 16-bit column sums (windows of at most 257 rows, so
/// that 255 times the rows fits). `from` is a multiple of four.
template <bool Enter, bool Leave>
TAVRELLE_AVX2 void updateColumns(Sum16* sums, const uint32_t* entering, const uint32_t* leaving,
                                 int from, int to, uint32_t* prefix, __m256i& carryInOut) {
    __m256i carry = carryInOut;
    int x = from;
    for (; x + 4 <= to; x += 4)
        prefixFourWide(moveSixteen<Enter, Leave>(sums, entering, leaving, x),
                       prefix + 4 * (x - from), carry);
    // The prefix of the padding repeats the row's sum.
    if (x < to)
        prefixFourWide(moveSixteenAtEnd<Enter, Leave>(sums, entering, leaving, x, to - x),
                       prefix + 4 * (x - from), carry);
    carryInOut = carry;
}

/// Two columns' factors from a table of one float per column, each
/// repeated over the column's four channels.
TAVRELLE_AVX2 inline __m256 twoColumns(const float* table) {
    const __m128 pair = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(table)));
    return _mm256_permutevar8x32_ps(_mm256_castps128_ps256(pair),
                                    _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
}

/// The pixel counts of the windows of four columns from x on, with `rows`
/// rows (columns past the image count at least one pixel, as columnCount).
TAVRELLE_AVX2 inline __m128i windowCounts(int x, int rows, int rx, int width) {
    const __m128i columns = _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3));
    // Clipped to 0..width - 1 on both sides without leaving int range:
    // width - 1 - rx >= -1, and x - rx >= -rx.
    const __m128i low =
        _mm_max_epi32(_mm_sub_epi32(columns, _mm_set1_epi32(rx)), _mm_setzero_si128());
    const __m128i high =
        _mm_add_epi32(_mm_min_epi32(columns, _mm_set1_epi32(width - 1 - rx)), _mm_set1_epi32(rx));
    const __m128i span = _mm_max_epi32(_mm_sub_epi32(high, low), _mm_setzero_si128());
    return _mm_mullo_epi32(_mm_add_epi32(span, _mm_set1_epi32(1)), _mm_set1_epi32(rows));
}

/// For four counts n below 2^24, the least float at or above 1 / n
/// (reciprocalAbove): 1 / n in double precision rounded to a float is at
/// most a place below it, which r * n >= 1 (exact: 24 + 24 bits) tells
/// apart.
TAVRELLE_AVX2 inline __m128 reciprocalsAbove(__m128i counts) {
    const __m256d n = _mm256_cvtepi32_pd(counts);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m128 r = _mm256_cvtpd_ps(_mm256_div_pd(one, n));
    const __m256d below = _mm256_cmp_pd(_mm256_mul_pd(_mm256_cvtps_pd(r), n), one, _CMP_LT_OQ);
    // The low halves of the 64-bit masks: -1 where r is a place too low.
    const __m128i raise = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_castpd_si256(below), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    return _mm_castsi128_ps(_mm_sub_epi32(_mm_castps_si128(r), raise));
}

/// Calls fill(x) for groups of four columns x..x + 3 covering every edge
/// column (so up to three columns past the last: the tables have room).
template <typename Fill> TAVRELLE_AVX2 void fillEdges(const EdgeColumns& edges, Fill&& fill) {
    for (int x = 0; x < edges.leftTo; x += 4)
        fill(x);
    for (int x = std::max(edges.rightFrom, edges.leftTo); x < edges.end; x += 4)
        fill(x);
}

/// Windows of up to kFloatWindowLimit pixels: the float just above 1 / n.
struct FloatDivide : FloatFactors {
    static constexpr bool kEdgeProducts = false;
    __m256 wholeVector;
    TAVRELLE_AVX2 explicit FloatDivide(void* space)
        : FloatFactors(space), wholeVector(_mm256_setzero_ps()) {}
    TAVRELLE_AVX2 void setRows(int rows, const EdgeColumns& edges, int rx, int width) {
        whole = reciprocalAbove(static_cast<int64_t>(rows) * (2 * static_cast<int64_t>(rx) + 1));
        wholeVector = _mm256_set1_ps(whole);
        float* factors = table;
        fillEdges(edges, [=](int x) TAVRELLE_AVX2 {
            _mm_storeu_ps(factors + x, reciprocalsAbove(windowCounts(x, rows, rx, width)));
        });
    }
    TAVRELLE_AVX2 static __m256i apply(__m256i sums, __m256 factors) {
        return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sums), factors));
    }
    TAVRELLE_AVX2 __m256i wholeMeans(__m256i sums) const { return apply(sums, wholeVector); }
    TAVRELLE_AVX2 __m256i columnMeans(__m256i sums, int x) const {
        return apply(sums, twoColumns(table + x));
    }
};

/// Windows of up to kCorrectedWindowLimit pixels: the quotient corrected by
/// one where t * n > S.
struct CorrectedFloatDivide : CorrectedFactors {
    static constexpr bool kEdgeProducts = false;
    __m256 wholeReciprocalVector, wholeCountVector;
    TAVRELLE_AVX2 explicit CorrectedFloatDivide(void* space)
        : CorrectedFactors(space), wholeReciprocalVector(_mm256_setzero_ps()),
          wholeCountVector(_mm256_setzero_ps()) {}
    TAVRELLE_AVX2 void setRows(int rows, const EdgeColumns& edges, int rx, int width) {
        const int64_t n = static_cast<int64_t>(rows) * (2 * static_cast<int64_t>(rx) + 1);
        wholeReciprocalVector = _mm256_set1_ps(reciprocalAbove(n));
        wholeCountVector = _mm256_set1_ps(static_cast<float>(n));
        float* pairs = table;
        fillEdges(edges, [=](int x) TAVRELLE_AVX2 {
            const __m128i n = windowCounts(x, rows, rx, width);
            const __m128 r = reciprocalsAbove(n), count = _mm_cvtepi32_ps(n);
            _mm_storeu_ps(pairs + 2 * x, _mm_unpacklo_ps(r, count));
            _mm_storeu_ps(pairs + 2 * x + 4, _mm_unpackhi_ps(r, count));
        });
    }
    TAVRELLE_AVX2 static __m256i apply(__m256i sums, __m256 reciprocal, __m256 count) {
        const __m256 s = _mm256_cvtepi32_ps(sums);
        const __m256 t =
            _mm256_round_ps(_mm256_mul_ps(s, reciprocal), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256 over = _mm256_cmp_ps(_mm256_mul_ps(t, count), s, _CMP_GT_OQ);
        // over is -1 where the quotient is one too large.
        return _mm256_add_epi32(_mm256_cvttps_epi32(t), _mm256_castps_si256(over));
    }
    TAVRELLE_AVX2 __m256i wholeMeans(__m256i sums) const {
        return apply(sums, wholeReciprocalVector, wholeCountVector);
    }
    TAVRELLE_AVX2 __m256i columnMeans(__m256i sums, int x) const {
        const __m256 pairs = _mm256_castps128_ps256(_mm_loadu_ps(table + 2 * x));
        return apply(sums,
                     _mm256_permutevar8x32_ps(pairs, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2)),
                     _mm256_permutevar8x32_ps(pairs, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3)));
    }
};

/// A multiplier m < 2^32 and shift k with floor(S / n) = floor(S m / 2^k)
/// for every S <= 255 n, where one exists (`exact`). With k = 31 +
/// floor(log2 n) and m = ceil(2^k / n) (at most 2^31), m n = 2^k + e with
/// 0 <= e < n, so S m / 2^k = S / n + S e / (n 2^k): for S = q n + s
/// (s < n) that stays below q + 1 when S e < 2^k, which 255 n e < 2^k
/// ensures: always for n below 2^22, where with L = floor(log2 n) <= 21 both
/// n and e are below 2^(L + 1), so 255 n e < 2^(2 L + 10) <= 2^(31 + L).
struct WholeProduct {
    bool exact;
    uint32_t multiplier;
    int shift;
};
inline WholeProduct wholeProduct(int64_t n) {
    const int shift = 31 + (63 - __builtin_clzll(static_cast<uint64_t>(n)));
    const uint64_t power = uint64_t{1} << shift, count = static_cast<uint64_t>(n);
    const uint64_t m = (power + count - 1) / count;
    const uint64_t excess = m * count - power;
    // m < 2^32 always holds; it is checked as the multiplier's type needs.
    const bool exact = m < (uint64_t{1} << 32) && 255 * count * excess < power;
    return {exact, static_cast<uint32_t>(m), shift};
}

/// Larger windows, up to kLargestBlurWindow pixels: an estimate corrected
/// in integers (largeReciprocal). Per edge column 256 / columns and the
/// count of columns, and for the row's count of rows the reciprocal and the
/// pixel count, interleaved. The reciprocal needs no division: 1 / rows,
/// its product with 1 + 2^-22, 256 / columns and the product of the two,
/// each rounded to double precision, come within a relative 2^-51 of
/// (1 + 2^-22) 256 / n; rounded to a float (2^-24 more) that lies in
/// (256 / n, 256 / n (1 + 2^-21)), the range largeReciprocal's proof
/// allows.
///
/// Where the fewest pixels of a row's windows are below 2^20, the edge
/// columns take products too (setEdgeProducts), with multipliers per
/// column in the table's place.
struct LargeDivide {
    static constexpr bool kEdgeProducts = true;
    double* columns;
    int32_t* spans = nullptr;
    float* table = nullptr;
    __m256 wholeReciprocal;
    __m256i wholeCount;
    /// Whole windows by a product instead, where one is exact (wholeProduct).
    bool wholeByProduct = false;
    __m256i wholeMultiplier = _mm256_setzero_si256();
    __m128i wholeShift = _mm_setzero_si128(), wholeShiftHigh = _mm_setzero_si128();
    /// This row's edge columns by products (setEdgeProducts).
    bool edgesByProduct = false;
    __m128i edgeShift = _mm_setzero_si128(), edgeShiftHigh = _mm_setzero_si128();
    TAVRELLE_AVX2 explicit LargeDivide(void* space)
        : columns(static_cast<double*>(space)), wholeReciprocal(_mm256_setzero_ps()),
          wholeCount(_mm256_setzero_si256()) {}
    TAVRELLE_AVX2 void setColumns(const EdgeColumns& edges, int rx, int width) {
        // Four entries past the last edge column: setRows fills groups of four.
        spans = reinterpret_cast<int32_t*>(columns + edges.end + 4);
        table = reinterpret_cast<float*>(spans + edges.end + 4);
        for (int x = 0; x < edges.end + 4; ++x) {
            spans[x] = std::max(clippedSpan(x, rx, width), 1);
            columns[x] = 256.0 / spans[x];
        }
    }
    TAVRELLE_AVX2 void setRows(int rows, const EdgeColumns& edges, int rx, int width) {
        const int64_t n = static_cast<int64_t>(rows) * (2 * static_cast<int64_t>(rx) + 1);
        wholeReciprocal = _mm256_set1_ps(largeReciprocal(n));
        wholeCount = _mm256_set1_epi32(static_cast<int32_t>(n));
        const WholeProduct product = wholeProduct(n);
        wholeByProduct = product.exact;
        wholeMultiplier = _mm256_set1_epi64x(static_cast<int64_t>(product.multiplier));
        wholeShift = _mm_cvtsi32_si128(product.shift);
        wholeShiftHigh = _mm_cvtsi32_si128(product.shift - 32);
        edgesByProduct = setEdgeProducts(rows, edges, rx, width);
        if (!edgesByProduct)
            setEdgeEstimates(rows, edges);
    }
    /// Edge columns by products: with L = floor(log2 f) for the fewest
    /// pixels f = rows x min(rx + 1, width) of any window of the row, and
    /// k = 31 + L, every column's multiplier m = ceil(2^k / n) is at most
    /// 2^31 (n >= 2^L). A window has fewer than twice the fewest pixels
    /// (min(2 rx + 1, width) < 2 min(rx + 1, width)), so n < 2^(L + 2), and
    /// with e = m n - 2^k < n, 255 n e < 2^(2 L + 12) <= 2^k while L <= 19:
    /// then floor(S m / 2^k) = floor(S / n) for S <= 255 n (wholeProduct).
    /// The table takes each column's m twice, for the columns of every group
    /// of eight that means() divides one by one: up to wholeFrom + 7 and
    /// from wholeTo - 7 on. False, and nothing written, where L > 19. (Only
    /// windows beyond 65793 pixels come here, so f > 16448 and L >= 14:
    /// the odd lanes' shift k - 32 is never negative.)
    TAVRELLE_AVX2 bool setEdgeProducts(int rows, const EdgeColumns& edges, int rx, int width) {
        const int64_t fewest = static_cast<int64_t>(rows) * std::min(rx + 1, width);
        const int low = 63 - __builtin_clzll(static_cast<uint64_t>(fewest));
        if (low > 19)
            return false;
        const int shift = 31 + low;
        edgeShift = _mm_cvtsi32_si128(shift);
        edgeShiftHigh = _mm_cvtsi32_si128(shift - 32);
        // q = 2^k / n as (256 / columns) (2^(k - 8) / rows): three
        // roundings, each by a relative 2^-53, leave it within 2^-20 of the
        // quotient (at most 2^31). Rounded to an integer (by adding 2^52:
        // the low 32 bits of the sum), that is floor(q) or ceil(q); one
        // more where m n < 2^k, in integers, gives ceil(q). (Columns past
        // the image, which no output uses, may get any value.)
        const __m256d factor =
            _mm256_set1_pd(static_cast<double>(int64_t{1} << (shift - 8)) / rows);
        const __m256d toInteger = _mm256_set1_pd(4503599627370496.0);
        const __m256i rowCount = _mm256_set1_epi64x(rows);
        const __m256i power = _mm256_set1_epi64x(int64_t{1} << shift);
        const double* perColumn = columns;
        const int32_t* columnCounts = spans;
        uint32_t* multipliers = reinterpret_cast<uint32_t*>(table);
        const auto fill = [=](int x) TAVRELLE_AVX2 {
            const __m256i rounded = _mm256_castpd_si256(
                _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(perColumn + x), factor), toInteger));
            const __m256i counts =
                _mm256_mul_epu32(_mm256_cvtepu32_epi64(_mm_loadu_si128(
                                     reinterpret_cast<const __m128i*>(columnCounts + x))),
                                 rowCount);
            // -1 where m n < 2^k (each below 2^63).
            const __m256i below = _mm256_cmpgt_epi64(power, _mm256_mul_epu32(rounded, counts));
            const __m256i m = _mm256_sub_epi64(rounded, below);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(multipliers + 2 * x),
                                _mm256_shuffle_epi32(m, 0xA0));
        };
        int x = 0;
        for (; x < std::min(edges.wholeFrom + 8, edges.end); x += 4)
            fill(x);
        for (x = std::max(x, (edges.wholeTo - 8) & ~3); x < edges.end; x += 4)
            fill(x);
        return true;
    }
    /// The edge columns' estimates (apply): 256 / n from above and n.
    TAVRELLE_AVX2 void setEdgeEstimates(int rows, const EdgeColumns& edges) {
        const __m256d rowFactor = _mm256_set1_pd(1.0 / rows * (1.0 + 1.0 / (1 << 22)));
        const __m128i rowCount = _mm_set1_epi32(rows);
        const double* perColumn = columns;
        const int32_t* columnCounts = spans;
        float* pairs = table;
        fillEdges(edges, [=](int x) TAVRELLE_AVX2 {
            const __m128 r =
                _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_loadu_pd(perColumn + x), rowFactor));
            const __m128 bits = _mm_castsi128_ps(_mm_mullo_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(columnCounts + x)), rowCount));
            _mm_storeu_ps(pairs + 2 * x, _mm_unpacklo_ps(r, bits));
            _mm_storeu_ps(pairs + 2 * x + 4, _mm_unpackhi_ps(r, bits));
        });
    }
    TAVRELLE_AVX2 static __m256i apply(__m256i sums, __m256 reciprocal, __m256i count) {
        const __m256i above = _mm256_add_epi32(_mm256_srli_epi32(sums, 8), _mm256_set1_epi32(1));
        const __m256i t = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(above), reciprocal));
        const __m256i remainder = _mm256_sub_epi32(sums, _mm256_mullo_epi32(t, count));
        // -1 where the remainder is negative: t is one too large.
        return _mm256_add_epi32(t, _mm256_srai_epi32(remainder, 31));
    }
    /// floor(S m / 2^k) for the multipliers m in the low halves of the
    /// 64-bit lanes of `multipliers`: the even lanes' products, and the odd
    /// lanes' moved down: each quotient is below 2^8, so the even ones
    /// shifted down by k leave zeros above them, and the odd ones shifted by
    /// k - 32 land in the upper halves.
    TAVRELLE_AVX2 static __m256i products(__m256i sums, __m256i multipliers, __m128i shift,
                                          __m128i shiftHigh) {
        const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(sums, multipliers), shift);
        const __m256i odd =
            _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(sums, 32), multipliers), shiftHigh);
        return _mm256_blend_epi32(even, odd, 0xAA);
    }
    TAVRELLE_AVX2 __m256i wholeMeans(__m256i sums) const {
        if (!wholeByProduct)
            return apply(sums, wholeReciprocal, wholeCount);
        return products(sums, wholeMultiplier, wholeShift, wholeShiftHigh);
    }
    /// The means of columns x and x + 1 where edgesByProduct.
    TAVRELLE_AVX2 __m256i productMeans(__m256i sums, int x) const {
        const __m256i m =
            _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 2 * x)));
        return products(sums, m, edgeShift, edgeShiftHigh);
    }
    TAVRELLE_AVX2 __m256i columnMeans(__m256i sums, int x) const {
        const __m256 pairs = _mm256_castps128_ps256(_mm_loadu_ps(table + 2 * x));
        return apply(sums,
                     _mm256_permutevar8x32_ps(pairs, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2)),
                     _mm256_castps_si256(_mm256_permutevar8x32_ps(
                         pairs, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3))));
    }
};

/// Adds a row to the column sums (the rows above the first window's end).
TAVRELLE_AVX2 void addToSums(uint32_t* sums, const uint32_t* row, int width) {
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        __m256i* s = reinterpret_cast<__m256i*>(sums + 4 * x);
        _mm256_storeu_si256(s, _mm256_add_epi32(_mm256_loadu_si256(s), widenTwo(row + x)));
    }
    if (x < width) {
        __m128i* s = reinterpret_cast<__m128i*>(sums + 4 * x);
        _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), widenOne(row + x)));
    }
}

TAVRELLE_AVX2 void addToSums(Sum16* sums, const uint32_t* row, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4)
        moveSixteen<true, false>(sums, row, nullptr, x);
    for (; x < width; ++x)
        for (int k = 0; k < 4; ++k)
            sums[4 * x + k] = static_cast<uint16_t>(sums[4 * x + k] + ((row[x] >> (8 * k)) & 0xFF));
}

/// The window sums of two pixels from the prefix: the window sum of pixel
/// x is prefix[x + rx] - prefix[x - rx - 1] (prefix[i]: the sum of columns
/// 0..i, zero left of the image, the row's sum right of it). `low` points
/// at prefix[x - rx - 1], `high` at prefix[x + rx].
TAVRELLE_AVX2 inline __m256i windowSums(const uint32_t* low, const uint32_t* high) {
    return _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(high)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(low)));
}

/// Eight means of two pixels each, in the order pixels 0, 2, 4, 6, 1, 3,
/// 5, 7, packed into bytes: packing interleaves by 128-bit lanes.
TAVRELLE_AVX2 inline __m256i packMeans(__m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    return _mm256_permutevar8x32_epi32(
        _mm256_packus_epi16(_mm256_packus_epi32(a, b), _mm256_packus_epi32(c, d)), order);
}

/// The vector work of one output row (sweepRow), with column sums of 32 or
/// 16 bits.
template <typename Divide, typename Sum> struct SweptRow : RowParts<Divide, Sum> {
    static constexpr int kGroup = 8;
    static constexpr int kPixels = 2;
    __m256i carry;
    TAVRELLE_AVX2 explicit SweptRow(const RowParts<Divide, Sum>& parts)
        : RowParts<Divide, Sum>(parts), carry(_mm256_setzero_si256()) {}
    static void addRow(typename StoredSum<Sum>::type* sums, const uint32_t* row, int width) {
        addToSums(sums, row, width);
    }
    TAVRELLE_AVX2 void sweep(int width, int rx, PrefixWindow& prefix) {
        sweepRow(*this, width, rx, prefix);
    }
    TAVRELLE_AVX2 void update(int from, int to, uint32_t* at) {
        using Update = void (*)(typename StoredSum<Sum>::type*, const uint32_t*, const uint32_t*,
                                int, int, uint32_t*, __m256i&);
        byRowsPresent<Update>(this->entering, this->leaving, updateColumns<true, true>,
                              updateColumns<true, false>, updateColumns<false, true>,
                              updateColumns<false, false>)(this->sums, this->entering,
                                                           this->leaving, from, to, at, carry);
    }
    TAVRELLE_AVX2 void total(uint32_t* at, int entries) {
        for (int k = 0; k < entries; k += 2)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 4 * k), carry);
    }
    /// The means of pixels x and x + 1, whose windows may be clipped; `low`
    /// points at prefix[x - rx - 1], `high` at prefix[x + rx].
    TAVRELLE_AVX2 static __m256i anyMeans(const Divide& d, const RowParts<Divide, Sum>& row,
                                          const uint32_t* low, const uint32_t* high, int x) {
        const __m256i windowSum = windowSums(low, high);
        return x >= row.wholeFrom && x + 2 <= row.wholeTo ? d.wholeMeans(windowSum)
                                                          : d.columnMeans(windowSum, x);
    }
    /// anyMeans, or where ByProduct the divisor's per-column products
    /// (LargeDivide::productMeans), which hold for any column means()
    /// divides one by one.
    template <bool ByProduct>
    TAVRELLE_AVX2 static __m256i edgeMeans(const Divide& d, const RowParts<Divide, Sum>& row,
                                           const uint32_t* low, const uint32_t* high, int x) {
        if constexpr (ByProduct)
            return d.productMeans(windowSums(low, high), x);
        else
            return anyMeans(d, row, low, high, x);
    }
    /// Eight pixels from x on.
    template <bool ByProduct>
    TAVRELLE_AVX2 static __m256i anyMeans8(const Divide& d, const RowParts<Divide, Sum>& row,
                                           const uint32_t* low, const uint32_t* high, int x) {
        return packMeans(edgeMeans<ByProduct>(d, row, low, high, x),
                         edgeMeans<ByProduct>(d, row, low + 8, high + 8, x + 2),
                         edgeMeans<ByProduct>(d, row, low + 16, high + 16, x + 4),
                         edgeMeans<ByProduct>(d, row, low + 24, high + 24, x + 6));
    }
    /// Output pixels from..to - 1; `low` points at prefix[from - rx - 1].
    TAVRELLE_AVX2 void means(const uint32_t* low, int from, int to) const {
        if constexpr (Divide::kEdgeProducts)
            if (this->divide.edgesByProduct)
                return meansBy<true>(low, from, to);
        meansBy<false>(low, from, to);
    }
    template <bool ByProduct>
    TAVRELLE_AVX2 void meansBy(const uint32_t* low, int from, int to) const {
        // Copies, which the compiler keeps in registers: the stores of the
        // output might otherwise overwrite the row's values and factors for
        // all it knows, so it would load them again for every vector.
        const Divide d = this->divide;
        const RowParts<Divide, Sum> row = *this;
        uint32_t* out = row.target;
        const uint32_t* high = low + 4 * (2 * row.rx + 1);
        // Pixels of clipped windows, eight at a time, while any is left of
        // the whole windows; then eight of whole windows at a time; then
        // the rest.
        int x = from;
        for (; x + 8 <= to && x < row.wholeFrom; x += 8, low += 32, high += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                anyMeans8<ByProduct>(d, row, low, high, x));
        const int wholeEnd = std::min(to, row.wholeTo);
        for (; x + 8 <= wholeEnd; x += 8, low += 32, high += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                packMeans(d.wholeMeans(windowSums(low, high)),
                                          d.wholeMeans(windowSums(low + 8, high + 8)),
                                          d.wholeMeans(windowSums(low + 16, high + 16)),
                                          d.wholeMeans(windowSums(low + 24, high + 24))));
        for (; x + 8 <= to; x += 8, low += 32, high += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                anyMeans8<ByProduct>(d, row, low, high, x));
        for (; x < to; x += 2, low += 8, high += 8) {
            const __m256i m = edgeMeans<ByProduct>(d, row, low, high, x);
            const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(m, m), m);
            out[x] = static_cast<uint32_t>(_mm256_cvtsi256_si32(bytes));
            if (x + 1 < to)
                out[x + 1] = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 4));
        }
    }
};

// Small windows, in 16-bit lanes: four pixels a vector.

/// The running sums of four columns' 16-bit sums from the first of them.
TAVRELLE_AVX2 inline __m256i shortRunning(__m256i c) {
    // A pixel's four sums are one 64-bit lane: within each half, then the
    // first half's total into the second.
    c = _mm256_add_epi16(c, _mm256_slli_si256(c, 8));
    return _mm256_add_epi16(
        c, _mm256_blend_epi32(_mm256_setzero_si256(), _mm256_permute4x64_epi64(c, 0x55), 0xF0));
}

/// Adds the entering row and subtracts the leaving one to the 16-bit
/// column sums, and writes prefix[1..width + 3]: prefix[i] is the sum of
/// columns 0..i - 1 (modulo 2^16).
template <bool Enter, bool Leave>
TAVRELLE_AVX2 void updateShortColumns(Sum16* sums, const uint32_t* entering,
                                      const uint32_t* leaving, int width, Sum16* prefix) {
    __m256i carry = _mm256_setzero_si256();
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m256i running = shortRunning(moveSixteen<Enter, Leave>(sums, entering, leaving, x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + 4 * (x + 1)),
                            _mm256_add_epi16(running, carry));
        carry = _mm256_add_epi16(carry, _mm256_permute4x64_epi64(running, 0xFF));
    }
    if (x < width) {
        const __m256i running =
            shortRunning(moveSixteenAtEnd<Enter, Leave>(sums, entering, leaving, x, width - x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + 4 * (x + 1)),
                            _mm256_add_epi16(running, carry));
    }
}

/// Divisors of one row: a multiplier and shift for the columns of whole
/// windows, single-precision factors (the float just above 1 / n) for the
/// others.
struct ShortRowDivisors {
    const float* factors; ///< one per column
    __m256i wholeMultiplier;
    __m128i wholeShift;
    int wholeFrom, wholeTo;
};

/// Four pixels' means from their 16-bit window sums, for windows of
/// `d.whole` pixels.
TAVRELLE_AVX2 inline __m256i shortWholeMeans(const Sum16* low, const Sum16* high,
                                             __m256i multiplier, __m128i shift) {
    const __m256i sums =
        _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(high)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(low)));
    return _mm256_srl_epi16(_mm256_mulhi_epu16(sums, multiplier), shift);
}

/// Four pixels' means from their 16-bit window sums, any window: pixel x
/// is low = prefix[x - rx] from `padded`.
TAVRELLE_AVX2 inline __m256i shortMeans(const Sum16* padded, const ShortRowDivisors& d, int x,
                                        int rx) {
    const Sum16* low = padded + 4 * x;
    const Sum16* high = low + 4 * (2 * rx + 1);
    if (x >= d.wholeFrom && x + 4 <= d.wholeTo)
        return shortWholeMeans(low, high, d.wholeMultiplier, d.wholeShift);
    const __m256i sums =
        _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(high)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(low)));
    // Every window here has at most kShortWindowLimit pixels, far below
    // kFloatWindowLimit.
    const __m256i lowMeans = FloatDivide::apply(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(sums)),
                                                twoColumns(d.factors + x));
    const __m256i highMeans = FloatDivide::apply(
        _mm256_cvtepu16_epi32(_mm256_extracti128_si256(sums, 1)), twoColumns(d.factors + x + 2));
    // The pack interleaves by 128-bit lanes: pixels 0, 2, then 1, 3.
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(lowMeans, highMeans), 0xD8);
}

/// Eight pixels' means as bytes, in order.
TAVRELLE_AVX2 inline __m256i packShortMeans(__m256i a, __m256i b) {
    // The pack interleaves by 128-bit lanes: pixels 0, 1, 4, 5, 2, 3, 6, 7.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
}

TAVRELLE_AVX2 void shortWindowRow(const Sum16* padded, const ShortRowDivisors& divisors, int width,
                                  int rx, uint32_t* out) {
    const ShortRowDivisors d = divisors;
    int x = 0;
    // Eight pixels at a time, as the AVX2 32-bit rows: clipped windows
    // left, whole windows, clipped windows right, then the rest.
    for (; x + 8 <= width && x < d.wholeFrom; x += 8)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + x),
            packShortMeans(shortMeans(padded, d, x, rx), shortMeans(padded, d, x + 4, rx)));
    const Sum16* low = padded + 4 * x;
    const Sum16* high = low + 4 * (2 * rx + 1);
    for (; x + 8 <= d.wholeTo; x += 8, low += 32, high += 32)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + x),
            packShortMeans(shortWholeMeans(low, high, d.wholeMultiplier, d.wholeShift),
                           shortWholeMeans(low + 16, high + 16, d.wholeMultiplier, d.wholeShift)));
    for (; x + 8 <= width; x += 8)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + x),
            packShortMeans(shortMeans(padded, d, x, rx), shortMeans(padded, d, x + 4, rx)));
    for (; x < width; x += 4) {
        const __m256i m = shortMeans(padded, d, x, rx);
        const __m128i bytes = _mm256_castsi256_si128(packShortMeans(m, m));
        const __m128i lanes =
            _mm_cmpgt_epi32(_mm_set1_epi32(width - x), _mm_setr_epi32(0, 1, 2, 3));
        _mm_maskstore_epi32(reinterpret_cast<int*>(out + x), lanes, bytes);
    }
}

/// The 16-bit rows' vector work (blurShortRowsWith).
class ShortRows : ShortRowParts {
public:
    TAVRELLE_AVX2 ShortRows(uint32_t* space, int width, int rx)
        : ShortRowParts(space, width, rx), divisors_{static_cast<float*>(scratch.factors),
                                                     _mm256_setzero_si256(), _mm_setzero_si128(),
                                                     std::min(rx, width), width - rx} {}
    TAVRELLE_AVX2 void update(const uint32_t* entering, const uint32_t* leaving) {
        using Update = void (*)(Sum16*, const uint32_t*, const uint32_t*, int, Sum16*);
        byRowsPresent<Update>(entering, leaving, updateShortColumns<true, true>,
                              updateShortColumns<true, false>, updateShortColumns<false, true>,
                              updateShortColumns<false, false>)(sums, entering, leaving, width,
                                                                prefix);
    }
    TAVRELLE_AVX2 void setRows(int rows) {
        const int wholeFrom = divisors_.wholeFrom, wholeTo = divisors_.wholeTo;
        const ShortDivisor whole = shortDivisor(rows * clippedSpan(wholeFrom, rx, width));
        divisors_.wholeMultiplier = _mm256_set1_epi16(static_cast<short>(whole.multiplier));
        divisors_.wholeShift = _mm_cvtsi32_si128(whole.shift);
        // The groups of four that reach a column of a clipped window.
        auto* factors = static_cast<float*>(scratch.factors);
        for (int x = 0; x < width + 4; ++x) {
            if (x == (wholeFrom & ~3) + 4 && ((wholeTo - 4) & ~3) > x)
                x = (wholeTo - 4) & ~3; // skip the groups of whole windows
            factors[x] = reciprocalAbove(columnCount(x, rows, rx, width));
        }
    }
    TAVRELLE_AVX2 void means(uint32_t* target) {
        // The row's sum right of the image.
        const __m256i total = _mm256_broadcastq_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(prefix + 4 * width)));
        for (int i = width + 1; i <= width + rx + 7; i += 4)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + 4 * i), total);
        shortWindowRow(padded, divisors_, width, rx, target);
    }

private:
    ShortRowDivisors divisors_;
};

} // namespace

TAVRELLE_AVX2 void boxBlurAvx2(RowSource& source, int width, int height, int rx, int ry,
                               uint32_t* out, uint32_t* scratch) {
    switch (blurDivision(width, height, rx, ry)) {
    case BlurDivision::Short:
        blurShortRowsWith<ShortRows>(source, width, height, rx, ry, out, scratch);
        break;
    case BlurDivision::Float:
        blurRowsOf<SweptRow, FloatDivide>(source, width, height, rx, ry, out, scratch);
        break;
    case BlurDivision::Corrected:
        blurRowsOf<SweptRow, CorrectedFloatDivide>(source, width, height, rx, ry, out, scratch);
        break;
    case BlurDivision::Large:
        blurRowsOf<SweptRow, LargeDivide>(source, width, height, rx, ry, out, scratch);
        break;
    }
}

} // namespace tavrelle
#endif
