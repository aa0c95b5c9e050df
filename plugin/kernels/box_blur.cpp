#include "box_blur.h"

#include "box_blur_paths.h"

#include "../float_precision.h"

#if TAVRELLE_X86
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrelle {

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

ShortDivisor shortDivisor(int n) {
    // ceil(2^(16 + k) / n) < 2^16 exactly when 2^(16 + k) <= 65535 n; the
    // largest such k is floor(log2 n) or one less.
    int k = 31 - __builtin_clz(static_cast<unsigned>(n));
    if ((uint64_t{1} << (16 + k)) > uint64_t{65535} * static_cast<uint64_t>(n))
        --k;
    const uint64_t m = ((uint64_t{1} << (16 + k)) + n - 1) / n;
    return {static_cast<uint16_t>(m), static_cast<uint16_t>(k)};
}

int64_t blurWindowPixels(int width, int height, int rx, int ry) {
    const int64_t columns = std::min<int64_t>(2 * static_cast<int64_t>(rx) + 1, width);
    const int64_t rows = std::min<int64_t>(2 * static_cast<int64_t>(ry) + 1, height);
    return columns * rows;
}

namespace {

// A radius of the image's size or more reaches every row (column) from any
// position, so larger radii give the same windows; clamping keeps y + r and
// x + r inside int.
int clampRadius(int radius, int size) {
    return std::clamp(radius, 0, std::max(size, 0));
}

void addRowReference(uint32_t* sums, const uint32_t* row, int width, uint32_t sign) {
    // sign is 1 to add and 0xFFFFFFFF to subtract (unsigned wrap-around).
    for (int c = 0; c < width; ++c) {
        const uint32_t pixel = row[c];
        uint32_t* s = sums + c * kColumnSumValues;
        s[0] += sign * (pixel & 0xFF);
        s[1] += sign * ((pixel >> 8) & 0xFF);
        s[2] += sign * ((pixel >> 16) & 0xFF);
        s[3] += sign * (pixel >> 24);
        s[4] += sign;
    }
}

} // namespace

void boxBlurReference(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                      uint32_t* columnSums) {
    rx = clampRadius(rx, width);
    ry = clampRadius(ry, height);
    std::memset(columnSums, 0, sizeof(uint32_t) * kColumnSumValues * std::max(width, 0));
    for (int y = 0; y < ry && y < height; ++y)
        addRowReference(columnSums, source.row(y), width, 1);
    for (int yy = 0; yy < height; ++yy) {
        if (yy + ry < height)
            addRowReference(columnSums, source.row(yy + ry), width, 1);
        if (yy - ry - 1 >= 0)
            addRowReference(columnSums, source.row(yy - ry - 1), width, 0xFFFFFFFFu);
        uint32_t acc[kColumnSumValues] = {};
        for (int c = 0; c < rx && c < width; ++c)
            for (int k = 0; k < kColumnSumValues; ++k)
                acc[k] += columnSums[c * kColumnSumValues + k];
        uint32_t* target = out + static_cast<size_t>(yy) * width;
        for (int xx = 0; xx < width; ++xx) {
            if (xx + rx < width)
                for (int k = 0; k < kColumnSumValues; ++k)
                    acc[k] += columnSums[(xx + rx) * kColumnSumValues + k];
            if (xx - rx - 1 >= 0)
                for (int k = 0; k < kColumnSumValues; ++k)
                    acc[k] -= columnSums[(xx - rx - 1) * kColumnSumValues + k];
            target[xx] = (acc[0] / acc[4]) | (acc[1] / acc[4]) << 8 | (acc[2] / acc[4]) << 16 |
                         (acc[3] / acc[4]) << 24;
        }
    }
}

#if TAVRELLE_X86
namespace {

// The vector version keeps four sums per column (the count is the same for
// every column: the rows in the window) and divides in double precision:
// q = trunc(sum * (1 / rows) * (1 / columns) + 2^-30). A sum is below 2^32
// and q at most 255, so the product is within 2^-42 of sum / n; a quotient
// that is not whole lies at least 1 / n >= 2^-24.01 below the next integer.
// The bias lifts exact quotients over rounding and stays short of that gap,
// so every truncation gives the exact integer quotient.
constexpr double kBias = 1.0 / (1 << 30);

/// Adds (or subtracts) one source row to four-value column sums.
template <bool Add>
TAVRELLE_SSE2 void updateColumns(uint32_t* sums, const uint32_t* row, int width) {
    const __m128i zero = _mm_setzero_si128();
    int c = 0;
    for (; c + 4 <= width; c += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c));
        const __m128i low = _mm_unpacklo_epi8(pixels, zero);
        const __m128i high = _mm_unpackhi_epi8(pixels, zero);
        const __m128i channels[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                                     _mm_unpacklo_epi16(high, zero),
                                     _mm_unpackhi_epi16(high, zero)};
        for (int k = 0; k < 4; ++k) {
            __m128i* s = reinterpret_cast<__m128i*>(sums + (c + k) * 4);
            const __m128i value = _mm_loadu_si128(s);
            _mm_storeu_si128(s, Add ? _mm_add_epi32(value, channels[k])
                                    : _mm_sub_epi32(value, channels[k]));
        }
    }
    for (; c < width; ++c) {
        const uint32_t pixel = row[c];
        uint32_t* s = sums + c * 4;
        for (int k = 0; k < 4; ++k) {
            const uint32_t value = (pixel >> (8 * k)) & 0xFF;
            s[k] = Add ? s[k] + value : s[k] - value;
        }
    }
}

TAVRELLE_SSE2 inline uint32_t meanPixel(__m128i sums, double factor) {
    const __m128i offset = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128d lift = _mm_set1_pd(2147483648.0);
    const __m128d scale = _mm_set1_pd(factor);
    const __m128d bias = _mm_set1_pd(kBias);
    // Unsigned sums to double: flip the top bit, convert signed, add 2^31 back.
    const __m128i shifted = _mm_xor_si128(sums, offset);
    const __m128d low = _mm_add_pd(_mm_cvtepi32_pd(shifted), lift);
    const __m128d high = _mm_add_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(shifted, 0xEE)), lift);
    const __m128i qLow = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(low, scale), bias));
    const __m128i qHigh = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(high, scale), bias));
    const __m128i q = _mm_unpacklo_epi64(qLow, qHigh);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), q);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
}

} // namespace

TAVRELLE_SSE2 void boxBlurSse2(RowSource& source, int width, int height, int rx, int ry,
                               uint32_t* out, uint32_t* scratch) {
    BoxBlurScratch parts(scratch, width);
    uint32_t* columnSums = parts.sums;
    double* columnFactors = static_cast<double*>(parts.factors);
    // 1 / columns for every column count a clipped window can have.
    const int maxColumns = std::min(2 * rx + 1, width);
    for (int c = 1; c <= maxColumns; ++c)
        columnFactors[c] = 1.0 / c;
    std::memset(columnSums, 0, sizeof(uint32_t) * 4 * width);
    int rows = 0;
    for (int y = 0; y < ry && y < height; ++y, ++rows)
        updateColumns<true>(columnSums, source.row(y), width);
    for (int yy = 0; yy < height; ++yy) {
        if (yy + ry < height) {
            updateColumns<true>(columnSums, source.row(yy + ry), width);
            ++rows;
        }
        if (yy - ry - 1 >= 0) {
            updateColumns<false>(columnSums, source.row(yy - ry - 1), width);
            --rows;
        }
        const double rowFactor = 1.0 / rows;
        __m128i acc = _mm_setzero_si128();
        int columns = 0;
        for (int c = 0; c < rx && c < width; ++c, ++columns)
            acc = _mm_add_epi32(
                acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(columnSums + c * 4)));
        uint32_t* target = out + static_cast<size_t>(yy) * width;
        for (int xx = 0; xx < width; ++xx) {
            if (xx + rx < width) {
                acc = _mm_add_epi32(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                             columnSums + (xx + rx) * 4)));
                ++columns;
            }
            if (xx - rx - 1 >= 0) {
                acc = _mm_sub_epi32(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                             columnSums + (xx - rx - 1) * 4)));
                --columns;
            }
            target[xx] = meanPixel(acc, rowFactor * columnFactors[columns]);
        }
    }
}

#endif

namespace {

template <typename T> T* alignedPart(uint32_t*& cursor, int64_t values) {
    // 16 values = 64 bytes.
    const uintptr_t at = reinterpret_cast<uintptr_t>(cursor);
    T* part = reinterpret_cast<T*>((at + 63) & ~static_cast<uintptr_t>(63));
    cursor = reinterpret_cast<uint32_t*>(part) + values;
    return part;
}

using BlurCore = void (*)(RowSource&, int, int, int, int, uint32_t*, uint32_t*);

void referenceCore(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                   uint32_t* scratch) {
    boxBlurReference(source, width, height, rx, ry, out, scratch);
}

/// What every version shares: nothing to do for an empty image, radii
/// clamped to the image, a plain copy for radius 0, and floating point in
/// double precision rounded to nearest, whatever the host set (the vector
/// versions' exactness bounds assume it).
template <BlurCore Core>
void blurWith(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
              uint32_t* scratch) {
    if (width <= 0 || height <= 0)
        return;
    const DoublePrecisionScope precision;
    rx = clampRadius(rx, width);
    ry = clampRadius(ry, height);
    if (rx == 0 && ry == 0) {
        for (int y = 0; y < height; ++y)
            std::memcpy(out + static_cast<size_t>(y) * width, source.row(y),
                        sizeof(uint32_t) * width);
        return;
    }
    Core(source, width, height, rx, ry, out, scratch);
}

} // namespace

BoxBlurScratch::BoxBlurScratch(uint32_t* scratch, int width) {
    const int64_t w = width;
    uint32_t* cursor = scratch;
    sums = alignedPart<uint32_t>(cursor, 4 * w);
    prefix = alignedPart<uint32_t>(cursor, 4 * (3 * w + 8));
    factors = alignedPart<double>(cursor, 8 * (w + 16));
}

int64_t boxBlurScratchValues(int width) {
    // The three parts (4 w, 12 w + 32 and 8 w + 128 values), up to 15
    // values of alignment before each; at least the plain version's 5 w.
    return 24 * static_cast<int64_t>(width < 0 ? 0 : width) + 160 + 3 * 16;
}

BoxBlurFunction boxBlurFor(CpuFeatures features) {
#if TAVRELLE_X86
    if (hasFeatures(features, kAvx512Code))
        return blurWith<boxBlurAvx512>;
    if (hasFeatures(features, kAvx2Code))
        return blurWith<boxBlurAvx2>;
    if (hasFeatures(features, kSse2Code))
        return blurWith<boxBlurSse2>;
#else
    (void)features;
#endif
    return blurWith<referenceCore>;
}

void boxBlur(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
             uint32_t* scratch) {
    static const BoxBlurFunction best = boxBlurFor(cpuFeatures());
    best(source, width, height, rx, ry, out, scratch);
}

} // namespace tavrelle
