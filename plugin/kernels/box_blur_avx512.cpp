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

/// Largest window for the single-precision quotient. With r the float just
/// above 1 / n, and a channel sum S <= 255 n (< 2^24, exact as float),
/// S * r lies in [S / n, S / n + 255 * 2^-23]; its rounding lands below the
/// next integer when 1 / n > 255 * 2^-23 + 2^-17 (half a unit in the last
/// place below 256), that is n < 26296. Exact quotients are reached from
/// above, since S * r >= S / n. So truncation gives floor(S / n).
constexpr int kFloatWindowLimit = 26214;

/// The float just above (or at) 1 / n.
float reciprocalAbove(int64_t n) {
    float r = 1.0f / static_cast<float>(n);
    // r * n is exact in double (24 + 25 bits).
    if (static_cast<double>(r) * static_cast<double>(n) < 1.0) {
        // The next float up: r is positive and finite.
        uint32_t bits;
        std::memcpy(&bits, &r, sizeof bits);
        ++bits;
        std::memcpy(&r, &bits, sizeof bits);
    }
    return r;
}

/// The double just above (or at) 1 / n; exact in the same way for every
/// window up to 2^32 pixels (the error is below 2^-40).
double reciprocalAboveDouble(int64_t n) {
    double r = 1.0 / static_cast<double>(n);
    if (std::fma(r, static_cast<double>(n), -1.0) < 0.0) {
        uint64_t bits;
        std::memcpy(&bits, &r, sizeof bits);
        ++bits;
        std::memcpy(&r, &bits, sizeof bits);
    }
    return r;
}

int clippedSpan(int at, int radius, int size) {
    const int low = at - radius < 0 ? 0 : at - radius;
    const int high = at + radius >= size ? size - 1 : at + radius;
    return high - low + 1;
}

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
/// absent) to the column sums, and writes the running prefix of the
/// column sums: prefix[x + 1] = sum of columns 0..x, per channel, modulo
/// 2^32 (differences of two prefixes are the window sums, below 2^32).
template <bool Enter, bool Leave>
TAVRELLE_AVX512 void updateColumns(uint32_t* sums, const uint32_t* entering,
                                   const uint32_t* leaving, int width, uint32_t* prefix) {
    __m512i carry = _mm512_setzero_si512(); // the prefix before these pixels, in every lane
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m512i c =
            movedSums<Enter, Leave>(_mm512_loadu_si512(sums + 4 * x), entering, leaving, x, 0xF);
        _mm512_storeu_si512(sums + 4 * x, c);
        const __m512i running = groupPrefix(c);
        _mm512_storeu_si512(prefix + 4 * (x + 1), _mm512_add_epi32(running, carry));
        // Off the carry's own chain: the group's total, in every lane.
        carry = _mm512_add_epi32(carry, _mm512_shuffle_i32x4(running, running, 0xFF));
    }
    if (x < width) {
        const TailMasks mask(x, width);
        const __m512i c =
            movedSums<Enter, Leave>(_mm512_maskz_loadu_epi32(mask.channels, sums + 4 * x), entering,
                                    leaving, x, mask.pixels);
        _mm512_mask_storeu_epi32(sums + 4 * x, mask.channels, c);
        _mm512_mask_storeu_epi32(prefix + 4 * (x + 1), mask.channels,
                                 _mm512_add_epi32(groupPrefix(c), carry));
    }
}

/// The factors of one row: per column near the edges, one set of sixteen
/// for the columns of whole windows (kept in the first level of cache).
template <typename Factor> struct RowFactors {
    const Factor* columns;  ///< four per column
    const Factor* whole;    ///< sixteen copies
    int wholeFrom, wholeTo; ///< columns whose windows are whole
    /// The factors of the four pixels from x on.
    const Factor* at(int x) const {
        return x >= wholeFrom && x + 4 <= wholeTo ? whole : columns + 4 * x;
    }
};

/// One output row from the padded prefix: window sum = prefix[x + rx + 1] -
/// prefix[x - rx], divided by the window's pixel count through the factors.
template <typename Divide>
TAVRELLE_AVX512 inline __m512i windowMeans(const uint32_t* padded,
                                           const RowFactors<typename Divide::Factor>& factors,
                                           int x, int rx) {
    const __m512i high = _mm512_loadu_si512(padded + 4 * (x + 2 * rx + 1));
    const __m512i low = _mm512_loadu_si512(padded + 4 * x);
    return Divide::apply(_mm512_sub_epi32(high, low), factors.at(x));
}

template <typename Divide>
TAVRELLE_AVX512 void windowRow(const uint32_t* padded,
                               const RowFactors<typename Divide::Factor>& factors, int width,
                               int rx, uint32_t* out) {
    // Packing four vectors of channel values (0..255) into bytes interleaves
    // them by 128-bit lanes: byte group 4 j + m holds pixel 4 m + j.
    const __m512i order = _mm512_set_epi32(15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i a = windowMeans<Divide>(padded, factors, x, rx);
        const __m512i b = windowMeans<Divide>(padded, factors, x + 4, rx);
        const __m512i c = windowMeans<Divide>(padded, factors, x + 8, rx);
        const __m512i d = windowMeans<Divide>(padded, factors, x + 12, rx);
        const __m512i bytes =
            _mm512_packus_epi16(_mm512_packus_epi32(a, b), _mm512_packus_epi32(c, d));
        _mm512_storeu_si512(out + x, _mm512_permutexvar_epi32(order, bytes));
    }
    for (; x < width; x += 4) {
        const TailMasks mask(x, width);
        _mm512_mask_cvtepi32_storeu_epi8(out + x, mask.channels,
                                         windowMeans<Divide>(padded, factors, x, rx));
    }
}

struct FloatDivide {
    using Factor = float;
    static Factor factor(int64_t n) { return reciprocalAbove(n); }
    TAVRELLE_AVX512 static void fill(float* factors, int64_t count, float value) {
        const __m512 v = _mm512_set1_ps(value);
        for (int64_t i = 0; i < count; i += 16)
            _mm512_storeu_ps(factors + i, v); // the table has room past its end
    }
    TAVRELLE_AVX512 static __m512i apply(__m512i sums, const float* factors) {
        return _mm512_cvttps_epi32(
            _mm512_mul_ps(_mm512_cvtepi32_ps(sums), _mm512_loadu_ps(factors)));
    }
};

struct DoubleDivide {
    using Factor = double;
    static Factor factor(int64_t n) { return reciprocalAboveDouble(n); }
    TAVRELLE_AVX512 static void fill(double* factors, int64_t count, double value) {
        const __m512d v = _mm512_set1_pd(value);
        for (int64_t i = 0; i < count; i += 8)
            _mm512_storeu_pd(factors + i, v); // the table has room past its end
    }
    TAVRELLE_AVX512 static __m512i apply(__m512i sums, const double* factors) {
        const __m512d low = _mm512_cvtepu32_pd(_mm512_castsi512_si256(sums));
        const __m512d high = _mm512_cvtepu32_pd(_mm512_extracti64x4_epi64(sums, 1));
        const __m256i qLow = _mm512_cvttpd_epu32(_mm512_mul_pd(low, _mm512_loadu_pd(factors)));
        const __m256i qHigh =
            _mm512_cvttpd_epu32(_mm512_mul_pd(high, _mm512_loadu_pd(factors + 8)));
        return _mm512_inserti64x4(_mm512_zextsi256_si512(qLow), qHigh, 1);
    }
};

template <typename Divide>
TAVRELLE_AVX512 void blurRows(RowSource& source, int width, int height, int rx, int ry,
                              uint32_t* out, uint32_t* scratch) {
    BoxBlurScratch parts(scratch, width);
    uint32_t* sums = parts.sums;
    // prefix[i] for i = -rx..width + rx is stored at padded[i + rx]: zero to
    // the left of the image, the whole row's sum to the right.
    uint32_t* padded = parts.prefix;
    uint32_t* prefix = padded + 4 * rx;
    using Factor = typename Divide::Factor;
    auto* factors = reinterpret_cast<Factor*>(parts.factors);
    alignas(64) Factor whole[16];
    const RowFactors<Factor> rowFactors{factors, whole, std::min(rx, width), width - rx};
    std::memset(sums, 0, sizeof(uint32_t) * 4 * width);
    std::memset(padded, 0, sizeof(uint32_t) * 4 * (rx + 1));
    int rows = 0;
    for (int y = 0; y < ry && y < height; ++y, ++rows)
        updateColumns<true, false>(sums, source.row(y), nullptr, width, prefix);
    int factorRows = 0;
    for (int yy = 0; yy < height; ++yy) {
        const bool enter = yy + ry < height;
        const bool leave = yy - ry - 1 >= 0;
        const uint32_t* entering = enter ? source.row(yy + ry) : nullptr;
        const uint32_t* leaving = leave ? source.row(yy - ry - 1) : nullptr;
        if (enter && leave)
            updateColumns<true, true>(sums, entering, leaving, width, prefix);
        else if (enter)
            updateColumns<true, false>(sums, entering, nullptr, width, prefix);
        else if (leave)
            updateColumns<false, true>(sums, nullptr, leaving, width, prefix);
        else
            updateColumns<false, false>(sums, nullptr, nullptr, width, prefix);
        rows += static_cast<int>(enter) - static_cast<int>(leave);
        if (rows != factorRows) {
            // 1 / (rows * columns) per column, four copies for the channels;
            // columns differ only within rx of either edge.
            factorRows = rows;
            // Columns of whole windows share one factor; only the rx
            // columns at either edge see fewer.
            const int edge = std::min(rx, width);
            const Factor inner =
                Divide::factor(static_cast<int64_t>(rows) * clippedSpan(edge, rx, width));
            Divide::fill(factors, 4 * static_cast<int64_t>(width), inner);
            std::fill(whole, whole + 16, inner);
            for (int x = 0; x < width; ++x) {
                if (x == edge && width - rx > edge) {
                    x = width - rx; // skip the columns of whole windows
                    if (x >= width)
                        break;
                }
                const Factor f =
                    Divide::factor(static_cast<int64_t>(rows) * clippedSpan(x, rx, width));
                std::fill(factors + 4 * x, factors + 4 * x + 4, f);
            }
        }
        // The row's total to the right of it.
        const __m512i total = _mm512_broadcast_i32x4(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(prefix + 4 * width)));
        for (int i = width + 1; i <= width + rx + 4; i += 4)
            _mm512_storeu_si512(prefix + 4 * i, total);
        windowRow<Divide>(padded, rowFactors, width, rx, out + static_cast<size_t>(yy) * width);
    }
}

// Small windows, of at most kShortWindowLimit pixels, in 16-bit lanes:
// every column sum and window sum is below 2^16, prefixes are kept modulo
// 2^16, and a vector holds eight pixels instead of four.

/// For every count n in 2..185, the largest k with m = ceil(2^(16 + k) / n)
/// below 2^16 gives floor(S / n) == (S * m) >> (16 + k) for every S up to
/// 255 n (checked for each n and S); at 186 some S fail.
constexpr int kShortWindowLimit = 185;

struct ShortDivisor {
    uint16_t multiplier, shift;
};

ShortDivisor shortDivisor(int n) {
    // ceil(2^(16 + k) / n) < 2^16 exactly when 2^(16 + k) <= 65535 n; the
    // largest such k is floor(log2 n) or one less.
    int k = 31 - __builtin_clz(static_cast<unsigned>(n));
    if ((uint64_t{1} << (16 + k)) > uint64_t{65535} * static_cast<uint64_t>(n))
        --k;
    const uint64_t m = ((uint64_t{1} << (16 + k)) + n - 1) / n;
    return {static_cast<uint16_t>(m), static_cast<uint16_t>(k)};
}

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

template <bool Enter, bool Leave>
TAVRELLE_AVX512 void updateShortColumns(uint16_t* sums, const uint32_t* entering,
                                        const uint32_t* leaving, int width, uint16_t* prefix) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i last = _mm512_set1_epi64(7);
    __m512i carry = zero;
    for (int x = 0; x < width; x += 8) {
        const ShortMasks mask(x, width);
        __m512i c = _mm512_maskz_loadu_epi16(mask.channels, sums + 4 * x);
        if (Enter)
            c = _mm512_add_epi16(
                c, _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi32(mask.pixels, entering + x)));
        if (Leave)
            c = _mm512_sub_epi16(
                c, _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi32(mask.pixels, leaving + x)));
        _mm512_mask_storeu_epi16(sums + 4 * x, mask.channels, c);
        // A pixel's four sums are one 64-bit lane: shift by one, two, four.
        c = _mm512_add_epi16(c, _mm512_alignr_epi64(c, zero, 7));
        c = _mm512_add_epi16(c, _mm512_alignr_epi64(c, zero, 6));
        c = _mm512_add_epi16(c, _mm512_alignr_epi64(c, zero, 4));
        _mm512_mask_storeu_epi16(prefix + 4 * (x + 1), mask.channels, _mm512_add_epi16(c, carry));
        carry = _mm512_add_epi16(carry, _mm512_permutexvar_epi64(last, c));
    }
}

/// Multipliers and shifts of one row: per column near the edges, one set
/// for the columns of whole windows.
struct ShortRowDivisors {
    const uint16_t* multipliers; ///< four per column
    const uint16_t* shifts;
    __m512i wholeMultiplier, wholeShift;
    int wholeFrom, wholeTo;
};

TAVRELLE_AVX512 inline __m512i shortMeans(const uint16_t* padded, const ShortRowDivisors& d, int x,
                                          int rx) {
    const __m512i sums = _mm512_sub_epi16(_mm512_loadu_si512(padded + 4 * (x + 2 * rx + 1)),
                                          _mm512_loadu_si512(padded + 4 * x));
    if (x >= d.wholeFrom && x + 8 <= d.wholeTo)
        return _mm512_srlv_epi16(_mm512_mulhi_epu16(sums, d.wholeMultiplier), d.wholeShift);
    return _mm512_srlv_epi16(_mm512_mulhi_epu16(sums, _mm512_loadu_si512(d.multipliers + 4 * x)),
                             _mm512_loadu_si512(d.shifts + 4 * x));
}

TAVRELLE_AVX512 void shortWindowRow(const uint16_t* padded, const ShortRowDivisors& divisors,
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

TAVRELLE_AVX512 void blurShortRows(RowSource& source, int width, int height, int rx, int ry,
                                   uint32_t* out, uint32_t* scratch) {
    BoxBlurScratch parts(scratch, width);
    auto* sums = reinterpret_cast<uint16_t*>(parts.sums);
    // prefix[i] for i = -rx..width + rx + 15 at padded[i + rx], as in blurRows.
    auto* padded = reinterpret_cast<uint16_t*>(parts.prefix);
    uint16_t* prefix = padded + 4 * rx;
    auto* multipliers = static_cast<uint16_t*>(parts.factors);
    uint16_t* shifts = multipliers + 4 * static_cast<size_t>(width) + 64;
    std::memset(sums, 0, sizeof(uint16_t) * 4 * width);
    std::memset(padded, 0, sizeof(uint16_t) * 4 * (rx + 1));
    ShortRowDivisors divisors{
        multipliers,         shifts,    _mm512_setzero_si512(), _mm512_setzero_si512(),
        std::min(rx, width), width - rx};
    int rows = 0;
    for (int y = 0; y < ry && y < height; ++y, ++rows)
        updateShortColumns<true, false>(sums, source.row(y), nullptr, width, prefix);
    int divisorRows = 0;
    for (int yy = 0; yy < height; ++yy) {
        const bool enter = yy + ry < height;
        const bool leave = yy - ry - 1 >= 0;
        const uint32_t* entering = enter ? source.row(yy + ry) : nullptr;
        const uint32_t* leaving = leave ? source.row(yy - ry - 1) : nullptr;
        if (enter && leave)
            updateShortColumns<true, true>(sums, entering, leaving, width, prefix);
        else if (enter)
            updateShortColumns<true, false>(sums, entering, nullptr, width, prefix);
        else if (leave)
            updateShortColumns<false, true>(sums, nullptr, leaving, width, prefix);
        rows += static_cast<int>(enter) - static_cast<int>(leave);
        if (rows != divisorRows) {
            divisorRows = rows;
            const int edge = std::min(rx, width);
            const ShortDivisor whole = shortDivisor(rows * clippedSpan(edge, rx, width));
            divisors.wholeMultiplier = _mm512_set1_epi16(static_cast<short>(whole.multiplier));
            divisors.wholeShift = _mm512_set1_epi16(static_cast<short>(whole.shift));
            // Only the rx columns at either edge see fewer columns.
            for (int i = 0; i < 4 * width; i += 32) { // the tables have room past their end
                _mm512_storeu_si512(multipliers + i, divisors.wholeMultiplier);
                _mm512_storeu_si512(shifts + i, divisors.wholeShift);
            }
            for (int x = 0; x < width; ++x) {
                if (x == edge && width - rx > edge) {
                    x = width - rx; // skip the columns of whole windows
                    if (x >= width)
                        break;
                }
                const ShortDivisor d = shortDivisor(rows * clippedSpan(x, rx, width));
                std::fill(multipliers + 4 * x, multipliers + 4 * x + 4, d.multiplier);
                std::fill(shifts + 4 * x, shifts + 4 * x + 4, d.shift);
            }
        }
        const __m128i total = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(prefix + 4 * width));
        const __m512i totals = _mm512_broadcastq_epi64(total);
        for (int i = width + 1; i <= width + rx + 8; i += 8)
            _mm512_storeu_si512(prefix + 4 * i, totals);
        shortWindowRow(padded, divisors, width, rx, out + static_cast<size_t>(yy) * width);
    }
}

} // namespace

TAVRELLE_AVX512 void boxBlurAvx512(RowSource& source, int width, int height, int rx, int ry,
                                   uint32_t* out, uint32_t* scratch) {
    const int64_t smallest =
        static_cast<int64_t>(std::min(rx + 1, width)) * std::min(ry + 1, height);
    const int64_t largest = blurWindowPixels(width, height, rx, ry);
    if (largest <= kShortWindowLimit && smallest >= 2)
        blurShortRows(source, width, height, rx, ry, out, scratch);
    else if (largest <= kFloatWindowLimit)
        blurRows<FloatDivide>(source, width, height, rx, ry, out, scratch);
    else
        blurRows<DoubleDivide>(source, width, height, rx, ry, out, scratch);
}

} // namespace tavrelle
#endif
