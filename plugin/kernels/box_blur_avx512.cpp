// The AVX-512 box blur: running column sums, then per row a prefix sum of
// the column sums, so that each window sum is one subtraction and every
// step works on four pixels (sixteen 32-bit channel sums) at once.
#include "box_blur_paths.h"

#include "avx512_intrinsics.h"

#if TAVRELLE_X86

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrelle {
namespace {

/// Four pixels of a row (fewer at its end: `mask` has one bit per pixel)
/// as sixteen 32-bit channel values.
TAVRELLE_AVX512 inline __m512i widenPixels(const uint32_t* pixels, __mmask8 mask) {
    return _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi32(mask, pixels));
}

/// Lanes of the four pixels from x on that lie in the row: one bit per
/// pixel, and one per channel.
struct TailMasks {
    __mmask8 pixels;
    __mmask16 channels;
    TailMasks(int x, int width) {
        const int left = width - x;
        pixels = static_cast<__mmask8>(left >= 4 ? 0xF : (1u << left) - 1);
        channels = static_cast<__mmask16>(left >= 4 ? 0xFFFF : (1u << (4 * left)) - 1);
    }
};

/// The column sums of the four pixels from x on with the entering row
/// added and the leaving one subtracted (either may be absent: null).
template <bool Enter, bool Leave>
TAVRELLE_AVX512 inline __m512i movedSums(__m512i c, const uint32_t* entering,
                                         const uint32_t* leaving, int x, __mmask8 pixels) {
    if (Enter)
        c = _mm512_add_epi32(c, widenPixels(entering + x, pixels));
    if (Leave)
        c = _mm512_sub_epi32(c, widenPixels(leaving + x, pixels));
    return c;
}

/// The running sums of four pixels' column sums: lane group j holds the
/// sum of groups 0..j.
TAVRELLE_AVX512 inline __m512i groupPrefix(__m512i c) {
    const __m512i zero = _mm512_setzero_si512();
    c = _mm512_add_epi32(c, _mm512_alignr_epi32(c, zero, 12));
    return _mm512_add_epi32(c, _mm512_alignr_epi32(c, zero, 8));
}

/// Adds the entering row and subtracts the leaving one (either may be
/// absent) to the column sums of columns from..to - 1, and writes the
/// running prefix of the column sums, per channel and modulo 2^32
/// (differences of two prefixes are the window sums, below 2^32):
/// `prefix` receives, four values per column, the sums of columns 0..x for
/// x = from..to - 1. `carry` holds the sum of columns 0..from - 1 in every
/// lane, and of columns 0..to - 1 after. `from` is a multiple of four; `to`
/// is too, or the width.
template <bool Enter, bool Leave>
TAVRELLE_AVX512 void updateColumns(uint32_t* sums, const uint32_t* entering,
                                   const uint32_t* leaving, int from, int to, uint32_t* prefix,
                                   __m512i& carryInOut) {
    __m512i carry = carryInOut; // in a register: the stores below may alias the reference
    int x = from;
    for (; x + 4 <= to; x += 4) {
        const __m512i c =
            movedSums<Enter, Leave>(_mm512_loadu_si512(sums + 4 * x), entering, leaving, x, 0xF);
        _mm512_storeu_si512(sums + 4 * x, c);
        const __m512i running = groupPrefix(c);
        _mm512_storeu_si512(prefix + 4 * (x - from), _mm512_add_epi32(running, carry));
        // Off the carry's own chain: the group's total, in every lane.
        carry = _mm512_add_epi32(carry, _mm512_shuffle_i32x4(running, running, 0xFF));
    }
    if (x < to) {
        const TailMasks mask(x, to);
        const __m512i c =
            movedSums<Enter, Leave>(_mm512_maskz_loadu_epi32(mask.channels, sums + 4 * x), entering,
                                    leaving, x, mask.pixels);
        _mm512_mask_storeu_epi32(sums + 4 * x, mask.channels, c);
        const __m512i running = _mm512_add_epi32(groupPrefix(c), carry);
        _mm512_mask_storeu_epi32(prefix + 4 * (x - from), mask.channels, running);
        carry = _mm512_shuffle_i32x4(running, running, 0xFF); // the last group is the row's end
    }
    carryInOut = carry;
}

/// The pixel counts of the windows of sixteen columns from x on, with
/// `rows` rows, as 32-bit lanes (columns past the image count the image
/// columns within rx of them, at least one; no output pixel uses them).
TAVRELLE_AVX512 inline __m512i windowCounts(int x, int rows, int rx, int width) {
    const __m512i columns =
        _mm512_add_epi32(_mm512_set1_epi32(x),
                         _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
    // Clipped to 0..width - 1 on both sides without leaving int range:
    // width - 1 - rx >= -1, and x - rx >= -rx.
    const __m512i low =
        _mm512_max_epi32(_mm512_sub_epi32(columns, _mm512_set1_epi32(rx)), _mm512_setzero_si512());
    const __m512i high = _mm512_add_epi32(
        _mm512_min_epi32(columns, _mm512_set1_epi32(width - 1 - rx)), _mm512_set1_epi32(rx));
    const __m512i span = _mm512_max_epi32(_mm512_sub_epi32(high, low), _mm512_setzero_si512());
    return _mm512_mullo_epi32(_mm512_add_epi32(span, _mm512_set1_epi32(1)),
                              _mm512_set1_epi32(rows));
}

/// For each of sixteen counts n below 2^24 (exact as floats), the float
/// just above (or at) 1 / n: division and the fused r * n - 1 round once,
/// so r, 1 / n rounded to nearest, is raised by one place where it fell
/// below.
TAVRELLE_AVX512 inline __m512 reciprocalsAbove(__m512 n) {
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 r = _mm512_div_ps(one, n);
    const __mmask16 below =
        _mm512_cmp_ps_mask(_mm512_fmsub_ps(r, n, one), _mm512_setzero_ps(), _CMP_LT_OQ);
    const __m512i bits = _mm512_castps_si512(r);
    return _mm512_castsi512_ps(_mm512_mask_add_epi32(bits, below, bits, _mm512_set1_epi32(1)));
}

struct FloatDivide {
    using Factor = float;
    /// The factors of four pixels: sixteen lanes.
    struct Vector {
        __m512 value;
    };
    TAVRELLE_AVX512 static Vector wholeWindow(int64_t n) {
        return {_mm512_set1_ps(reciprocalAbove(n))};
    }
    /// One factor per column for columns from..to - 1 (and up to fifteen
    /// past `to`; the table has room): the float just above 1 / count.
    TAVRELLE_AVX512 static void fillColumns(float* table, int from, int to, int rows, int rx,
                                            int width) {
        for (int x = from; x < to; x += 16)
            _mm512_storeu_ps(
                table + x, reciprocalsAbove(_mm512_cvtepi32_ps(windowCounts(x, rows, rx, width))));
    }
    TAVRELLE_AVX512 static Vector columnsAt(const float* table, int x) {
        const __m512i copies = _mm512_set_epi32(3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
        return {_mm512_permutexvar_ps(copies, _mm512_castps128_ps512(_mm_loadu_ps(table + x)))};
    }
    TAVRELLE_AVX512 static __m512i apply(__m512i sums, Vector factors) {
        return _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(sums), factors.value));
    }
};

/// Stores two values per column for sixteen columns from x on, interleaved
/// from table + 2 x on.
TAVRELLE_AVX512 inline void storePairs(float* table, int x, __m512 first, __m512 second) {
    const __m512i low = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
    const __m512i high =
        _mm512_set_epi32(31, 15, 30, 14, 29, 13, 28, 12, 27, 11, 26, 10, 25, 9, 24, 8);
    _mm512_storeu_ps(table + 2 * x, _mm512_permutex2var_ps(first, low, second));
    _mm512_storeu_ps(table + 2 * x + 16, _mm512_permutex2var_ps(first, high, second));
}

/// The pairs storePairs wrote for the four pixels from x on, each value
/// repeated over its pixel's channels.
struct Pairs {
    __m512 first, second;
};
TAVRELLE_AVX512 inline Pairs pairsAt(const float* table, int x) {
    const __m512 pairs = _mm512_castps256_ps512(_mm256_loadu_ps(table + 2 * x));
    const __m512i firsts = _mm512_set_epi32(6, 6, 6, 6, 4, 4, 4, 4, 2, 2, 2, 2, 0, 0, 0, 0);
    const __m512i seconds = _mm512_set_epi32(7, 7, 7, 7, 5, 5, 5, 5, 3, 3, 3, 3, 1, 1, 1, 1);
    return {_mm512_permutexvar_ps(firsts, pairs), _mm512_permutexvar_ps(seconds, pairs)};
}

struct CorrectedFloatDivide {
    using Factor = float; // two per column: 1 / n from above, then n
    struct Vector {
        __m512 reciprocal, count;
    };
    TAVRELLE_AVX512 static Vector wholeWindow(int64_t n) {
        return {_mm512_set1_ps(reciprocalAbove(n)), _mm512_set1_ps(static_cast<float>(n))};
    }
    /// Columns from..to - 1 (and up to fifteen past `to`): the reciprocal
    /// from above and the count of each, interleaved.
    TAVRELLE_AVX512 static void fillColumns(float* table, int from, int to, int rows, int rx,
                                            int width) {
        for (int x = from; x < to; x += 16) {
            const __m512 n = _mm512_cvtepi32_ps(windowCounts(x, rows, rx, width));
            const __m512 above = reciprocalsAbove(n);
            storePairs(table, x, above, n);
        }
    }
    TAVRELLE_AVX512 static Vector columnsAt(const float* table, int x) {
        const Pairs pairs = pairsAt(table, x);
        return {pairs.first, pairs.second};
    }
    TAVRELLE_AVX512 static __m512i apply(__m512i sums, Vector factors) {
        const __m512 s = _mm512_cvtepi32_ps(sums);
        const __m512 t = _mm512_roundscale_ps(_mm512_mul_ps(s, factors.reciprocal),
                                              _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __mmask16 over = _mm512_cmp_ps_mask(_mm512_mul_ps(t, factors.count), s, _CMP_GT_OQ);
        const __m512i q = _mm512_cvttps_epi32(t);
        return _mm512_mask_sub_epi32(q, over, q, _mm512_set1_epi32(1));
    }
};

/// Larger windows, up to kLargestBlurWindow pixels: an estimate corrected
/// in integers (largeReciprocal).
struct LargeDivide {
    using Factor = float; // two per column: the reciprocal, then the count's bits
    struct Vector {
        __m512 reciprocal;
        __m512i count;
    };
    TAVRELLE_AVX512 static Vector wholeWindow(int64_t n) {
        return {_mm512_set1_ps(largeReciprocal(n)), _mm512_set1_epi32(static_cast<int32_t>(n))};
    }
    /// Columns from..to - 1 (and up to fifteen past `to`). The counts,
    /// below 2^25, rounded down to floats, and 256 divided by them rounded
    /// up: each step raises the quotient by under 2^-23 of itself, which
    /// keeps it within the range largeReciprocal's proof allows.
    TAVRELLE_AVX512 static void fillColumns(float* table, int from, int to, int rows, int rx,
                                            int width) {
        for (int x = from; x < to; x += 16) {
            const __m512i n = windowCounts(x, rows, rx, width);
            const __m512 below =
                _mm512_cvt_roundepu32_ps(n, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
            const __m512 above = _mm512_div_round_ps(_mm512_set1_ps(256.0f), below,
                                                     _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
            const __m512 bits = _mm512_castsi512_ps(n);
            storePairs(table, x, above, bits);
        }
    }
    TAVRELLE_AVX512 static Vector columnsAt(const float* table, int x) {
        const Pairs pairs = pairsAt(table, x);
        return {pairs.first, _mm512_castps_si512(pairs.second)};
    }
    TAVRELLE_AVX512 static __m512i apply(__m512i sums, Vector factors) {
        const __m512i above = _mm512_add_epi32(_mm512_srli_epi32(sums, 8), _mm512_set1_epi32(1));
        const __m512i t =
            _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_cvtepi32_ps(above), factors.reciprocal));
        const __m512i remainder = _mm512_sub_epi32(sums, _mm512_mullo_epi32(t, factors.count));
        // -1 where the remainder is negative: t is one too large.
        return _mm512_add_epi32(t, _mm512_srai_epi32(remainder, 31));
    }
};

/// The factors of one row: one per column near the edges, one set for the
/// columns of whole windows.
template <typename Divide> struct RowFactors {
    typename Divide::Factor* columns;
    typename Divide::Vector whole;
    int wholeFrom, wholeTo; ///< columns whose windows are whole
    int leftTo, rightFrom;  ///< the columns before and from which have factors of their own
    TAVRELLE_AVX512 RowFactors(void* space, int width, int rx)
        : columns(reinterpret_cast<typename Divide::Factor*>(space)), whole(Divide::wholeWindow(1)),
          wholeFrom(std::min(rx, width)), wholeTo(width - rx) {
        // Groups of four columns from wholeFrom to wholeTo share one factor;
        // the others read one per column, computed for the columns they
        // cover.
        const bool split = wholeFrom + 3 < wholeTo - 3;
        leftTo = split ? wholeFrom + 3 : width + 3;
        rightFrom = split ? ((wholeTo - 3) & ~15) : width + 3;
    }
    /// The factors for `rows` rows.
    TAVRELLE_AVX512 void setRows(int rows, int rx, int width) {
        if (wholeFrom < wholeTo)
            whole = Divide::wholeWindow(static_cast<int64_t>(rows) *
                                        (2 * static_cast<int64_t>(rx) + 1));
        Divide::fillColumns(columns, 0, leftTo, rows, rx, width);
        Divide::fillColumns(columns, rightFrom, width + 3, rows, rx, width);
    }
    /// The factors of the four pixels from x on.
    TAVRELLE_AVX512 typename Divide::Vector at(int x) const {
        return x >= wholeFrom && x + 4 <= wholeTo ? whole : Divide::columnsAt(columns, x);
    }
};

/// Four output pixels from the prefix: the window sum of pixel x is
/// prefix[x + rx] - prefix[x - rx - 1] (prefix[i]: the sum of columns 0..i,
/// zero left of the image, the row's sum right of it), divided by the
/// window's pixel count. `low` points at prefix[x - rx - 1].
template <typename Divide>
TAVRELLE_AVX512 inline __m512i windowMeans(const uint32_t* low, const RowFactors<Divide>& factors,
                                           int x, int rx) {
    const __m512i high = _mm512_loadu_si512(low + 4 * (2 * rx + 1));
    return Divide::apply(_mm512_sub_epi32(high, _mm512_loadu_si512(low)), factors.at(x));
}

/// Output pixels from..to - 1 of a row; `from` is a multiple of sixteen,
/// `to` too or the width. `low` points at prefix[from - rx - 1].
template <typename Divide>
TAVRELLE_AVX512 void windowRow(const uint32_t* low, const RowFactors<Divide>& factors, int from,
                               int to, int rx, uint32_t* out) {
    // Packing four vectors of channel values (0..255) into bytes interleaves
    // them by 128-bit lanes: byte group 4 j + m holds pixel 4 m + j.
    const __m512i order = _mm512_set_epi32(15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0);
    int x = from;
    for (; x + 16 <= to; x += 16, low += 64) {
        const __m512i a = windowMeans<Divide>(low, factors, x, rx);
        const __m512i b = windowMeans<Divide>(low + 16, factors, x + 4, rx);
        const __m512i c = windowMeans<Divide>(low + 32, factors, x + 8, rx);
        const __m512i d = windowMeans<Divide>(low + 48, factors, x + 12, rx);
        const __m512i bytes =
            _mm512_packus_epi16(_mm512_packus_epi32(a, b), _mm512_packus_epi32(c, d));
        _mm512_storeu_si512(out + x, _mm512_permutexvar_epi32(order, bytes));
    }
    for (; x < to; x += 4, low += 16) {
        const TailMasks mask(x, to);
        _mm512_mask_cvtepi32_storeu_epi8(out + x, mask.channels,
                                         windowMeans<Divide>(low, factors, x, rx));
    }
}

/// Adds a row to the column sums (the rows above the first window's end).
/// Whole groups of four load and store without masks, which some
/// processors (AMD Zen 4 and 5) take much longer over.
TAVRELLE_AVX512 void addRow(uint32_t* sums, const uint32_t* row, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4)
        _mm512_storeu_si512(sums + 4 * x,
                            _mm512_add_epi32(_mm512_loadu_si512(sums + 4 * x),
                                             _mm512_cvtepu8_epi32(_mm_loadu_si128(
                                                 reinterpret_cast<const __m128i*>(row + x)))));
    if (x < width) {
        const TailMasks mask(x, width);
        const __m512i c = _mm512_maskz_loadu_epi32(mask.channels, sums + 4 * x);
        _mm512_mask_storeu_epi32(sums + 4 * x, mask.channels,
                                 _mm512_add_epi32(c, widenPixels(row + x, mask.pixels)));
    }
}

/// The vector work of one output row (sweepRow).
template <typename Divide> struct SweptRow {
    static constexpr int kGroup = 16;
    uint32_t* sums;
    const uint32_t* entering; ///< null: none
    const uint32_t* leaving;  ///< null: none
    const RowFactors<Divide>& factors;
    int rx;
    uint32_t* target;
    __m512i carry;
    TAVRELLE_AVX512 SweptRow(uint32_t* sums, const uint32_t* entering, const uint32_t* leaving,
                             const RowFactors<Divide>& factors, int rx, uint32_t* target)
        : sums(sums), entering(entering), leaving(leaving), factors(factors), rx(rx),
          target(target), carry(_mm512_setzero_si512()) {}
    TAVRELLE_AVX512 void sweep(int width, int rx, PrefixWindow& prefix) {
        sweepRow(*this, width, rx, prefix);
    }
    TAVRELLE_AVX512 void update(int from, int to, uint32_t* at) {
        using Update =
            void (*)(uint32_t*, const uint32_t*, const uint32_t*, int, int, uint32_t*, __m512i&);
        byRowsPresent<Update>(entering, leaving, updateColumns<true, true>,
                              updateColumns<true, false>, updateColumns<false, true>,
                              updateColumns<false, false>)(sums, entering, leaving, from, to, at,
                                                           carry);
    }
    TAVRELLE_AVX512 void total(uint32_t* at, int entries) {
        for (int k = 0; k < entries; k += 4)
            _mm512_storeu_si512(at + 4 * k, carry);
    }
    TAVRELLE_AVX512 void means(const uint32_t* low, int from, int to) {
        // A copy, which the compiler keeps in registers: the stores of the
        // output might otherwise overwrite the row's factors for all it
        // knows, so it would load them again for every vector.
        const RowFactors<Divide> here = factors;
        windowRow<Divide>(low, here, from, to, rx, target);
    }
};

template <typename Divide>
TAVRELLE_AVX512 void blurRows(RowSource& source, int width, int height, int rx, int ry,
                              uint32_t* out, uint32_t* scratch) {
    BoxBlurScratch parts(scratch, width);
    uint32_t* sums = parts.sums;
    PrefixWindow prefix(parts.prefix, prefixCapacity(width, rx));
    RowFactors<Divide> rowFactors(parts.factors, width, rx);
    std::memset(sums, 0, sizeof(uint32_t) * 4 * width);
    int factorRows = 0;
    walkRows(
        source, width, height, ry, out, [&](const uint32_t* row) { addRow(sums, row, width); },
        [&](int yy, const uint32_t* entering, const uint32_t* leaving, int rows) {
            if (rows != factorRows) {
                factorRows = rows;
                rowFactors.setRows(rows, rx, width);
            }
            SweptRow<Divide> row(sums, entering, leaving, rowFactors, rx,
                                 out + static_cast<size_t>(yy) * width);
            row.sweep(width, rx, prefix);
        });
}

// Small windows, of at most kShortWindowLimit pixels, in 16-bit lanes:
// every column sum and window sum is below 2^16, prefixes are kept modulo
// 2^16, and a vector holds eight pixels instead of four.

/// Lanes of the eight pixels from x on that lie in the row.
struct ShortMasks {
    __mmask8 pixels;
    __mmask32 channels;
    ShortMasks(int x, int width) {
        const int left = width - x;
        pixels = static_cast<__mmask8>(left >= 8 ? 0xFF : (1u << left) - 1);
        channels = left >= 8 ? 0xFFFFFFFFu : (1u << (4 * left)) - 1;
    }
};

/// Eight pixels (those of `mask` unless Full) as 16-bit channel values.
template <bool Full>
TAVRELLE_AVX512 inline __m512i shortPixels(const uint32_t* pixels, __mmask8 mask) {
    return _mm512_cvtepu8_epi16(Full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels))
                                     : _mm256_maskz_loadu_epi32(mask, pixels));
}

/// Eight columns of updateShortColumns from x on: all eight (Full), or
/// those left in the row, through masks. Full steps load and store without
/// masks, which some processors (AMD Zen 4 and 5) take much longer over.
template <bool Enter, bool Leave, bool Full>
TAVRELLE_AVX512 inline void shortColumnsStep(Sum16* sums, const uint32_t* entering,
                                             const uint32_t* leaving, int x, int width,
                                             Sum16* prefix, __m512i& carry) {
    const __m512i zero = _mm512_setzero_si512();
    const ShortMasks mask(x, width);
    __m512i c = Full ? _mm512_loadu_si512(sums + 4 * x)
                     : _mm512_maskz_loadu_epi16(mask.channels, sums + 4 * x);
    if (Enter)
        c = _mm512_add_epi16(c, shortPixels<Full>(entering + x, mask.pixels));
    if (Leave)
        c = _mm512_sub_epi16(c, shortPixels<Full>(leaving + x, mask.pixels));
    if (Full)
        _mm512_storeu_si512(sums + 4 * x, c);
    else
        _mm512_mask_storeu_epi16(sums + 4 * x, mask.channels, c);
    // A pixel's four sums are one 64-bit lane: shift by one, two, four.
    c = _mm512_add_epi16(c, _mm512_alignr_epi64(c, zero, 7));
    c = _mm512_add_epi16(c, _mm512_alignr_epi64(c, zero, 6));
    c = _mm512_add_epi16(c, _mm512_alignr_epi64(c, zero, 4));
    if (Full)
        _mm512_storeu_si512(prefix + 4 * (x + 1), _mm512_add_epi16(c, carry));
    else
        _mm512_mask_storeu_epi16(prefix + 4 * (x + 1), mask.channels, _mm512_add_epi16(c, carry));
    carry = _mm512_add_epi16(carry, _mm512_permutexvar_epi64(_mm512_set1_epi64(7), c));
}

template <bool Enter, bool Leave>
TAVRELLE_AVX512 void updateShortColumns(Sum16* sums, const uint32_t* entering,
                                        const uint32_t* leaving, int width, Sum16* prefix) {
    __m512i carry = _mm512_setzero_si512();
    int x = 0;
    for (; x + 8 <= width; x += 8)
        shortColumnsStep<Enter, Leave, true>(sums, entering, leaving, x, width, prefix, carry);
    if (x < width)
        shortColumnsStep<Enter, Leave, false>(sums, entering, leaving, x, width, prefix, carry);
}

/// Multipliers and shifts of one row: per column near the edges, one set
/// for the columns of whole windows.
struct ShortRowDivisors {
    const uint16_t* multipliers; ///< four per column
    const uint16_t* shifts;
    __m512i wholeMultiplier, wholeShift;
    int wholeFrom, wholeTo;
};

TAVRELLE_AVX512 inline __m512i shortMeans(const Sum16* padded, const ShortRowDivisors& d, int x,
                                          int rx) {
    const __m512i sums = _mm512_sub_epi16(_mm512_loadu_si512(padded + 4 * (x + 2 * rx + 1)),
                                          _mm512_loadu_si512(padded + 4 * x));
    if (x >= d.wholeFrom && x + 8 <= d.wholeTo)
        return _mm512_srlv_epi16(_mm512_mulhi_epu16(sums, d.wholeMultiplier), d.wholeShift);
    return _mm512_srlv_epi16(_mm512_mulhi_epu16(sums, _mm512_loadu_si512(d.multipliers + 4 * x)),
                             _mm512_loadu_si512(d.shifts + 4 * x));
}

TAVRELLE_AVX512 void shortWindowRow(const Sum16* padded, const ShortRowDivisors& divisors,
                                    int width, int rx, uint32_t* out) {
    // Packing two vectors of words interleaves them by 128-bit lanes.
    const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i bytes = _mm512_packus_epi16(shortMeans(padded, divisors, x, rx),
                                                  shortMeans(padded, divisors, x + 8, rx));
        _mm512_storeu_si512(out + x, _mm512_permutexvar_epi64(order, bytes));
    }
    for (; x < width; x += 8)
        _mm512_mask_cvtepi16_storeu_epi8(out + x, ShortMasks(x, width).channels,
                                         shortMeans(padded, divisors, x, rx));
}

/// The 16-bit rows' vector work (blurShortRowsWith).
class ShortRows : ShortRowParts {
public:
    TAVRELLE_AVX512 ShortRows(uint32_t* space, int width, int rx)
        : ShortRowParts(space, width, rx), multipliers_(static_cast<uint16_t*>(scratch.factors)),
          shifts_(multipliers_ + 4 * static_cast<size_t>(width) + 64),
          divisors_{multipliers_,        shifts_,   _mm512_setzero_si512(), _mm512_setzero_si512(),
                    std::min(rx, width), width - rx} {}
    TAVRELLE_AVX512 void update(const uint32_t* entering, const uint32_t* leaving) {
        using Update = void (*)(Sum16*, const uint32_t*, const uint32_t*, int, Sum16*);
        byRowsPresent<Update>(entering, leaving, updateShortColumns<true, true>,
                              updateShortColumns<true, false>, updateShortColumns<false, true>,
                              updateShortColumns<false, false>)(sums, entering, leaving, width,
                                                                prefix);
    }
    TAVRELLE_AVX512 void setRows(int rows) {
        const int edge = std::min(rx, width);
        const ShortDivisor whole = shortDivisor(rows * clippedSpan(edge, rx, width));
        divisors_.wholeMultiplier = _mm512_set1_epi16(static_cast<short>(whole.multiplier));
        divisors_.wholeShift = _mm512_set1_epi16(static_cast<short>(whole.shift));
        // Only the rx columns at either edge see fewer columns.
        for (int i = 0; i < 4 * width; i += 32) { // the tables have room past their end
            _mm512_storeu_si512(multipliers_ + i, divisors_.wholeMultiplier);
            _mm512_storeu_si512(shifts_ + i, divisors_.wholeShift);
        }
        for (int x = 0; x < width; ++x) {
            if (x == edge && width - rx > edge) {
                x = width - rx; // skip the columns of whole windows
                if (x >= width)
                    break;
            }
            const ShortDivisor d = shortDivisor(rows * clippedSpan(x, rx, width));
            std::fill(multipliers_ + 4 * x, multipliers_ + 4 * x + 4, d.multiplier);
            std::fill(shifts_ + 4 * x, shifts_ + 4 * x + 4, d.shift);
        }
    }
    TAVRELLE_AVX512 void means(uint32_t* target) {
        // The row's sum right of the image.
        const __m512i totals = _mm512_broadcastq_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(prefix + 4 * width)));
        for (int i = width + 1; i <= width + rx + 8; i += 8)
            _mm512_storeu_si512(prefix + 4 * i, totals);
        shortWindowRow(padded, divisors_, width, rx, target);
    }

private:
    uint16_t* multipliers_;
    uint16_t* shifts_;
    ShortRowDivisors divisors_;
};

} // namespace

TAVRELLE_AVX512 void boxBlurAvx512(RowSource& source, int width, int height, int rx, int ry,
                                   uint32_t* out, uint32_t* scratch) {
    switch (blurDivision(width, height, rx, ry)) {
    case BlurDivision::Short:
        blurShortRowsWith<ShortRows>(source, width, height, rx, ry, out, scratch);
        break;
    case BlurDivision::Float:
        blurRows<FloatDivide>(source, width, height, rx, ry, out, scratch);
        break;
    case BlurDivision::Corrected:
        blurRows<CorrectedFloatDivide>(source, width, height, rx, ry, out, scratch);
        break;
    case BlurDivision::Large:
        blurRows<LargeDivide>(source, width, height, rx, ry, out, scratch);
        break;
    }
}

} // namespace tavrelle
#endif
