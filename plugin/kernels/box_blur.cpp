#include "box_blur.h"

#include "box_blur_paths.h"

#include "../float_precision.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrelle {

float reciprocalAbove(int64_t n) {
    // Stored as a float first: an x87 build would otherwise test, and
    // keep, the quotient at its register's wider precision and round it
    // to a float only when storing it, possibly below 1 / n.
    volatile float rounded = 1.0f / static_cast<float>(n);
    float r = rounded;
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

float largeReciprocal(int64_t n) {
    // As above: stored as a float first.
    volatile float rounded = static_cast<float>(256.0 / static_cast<double>(n));
    float r = rounded;
    // r * n is exact in double (24 + 25 bits); r is at most a place below.
    while (static_cast<double>(r) * static_cast<double>(n) < 256.0) {
        uint32_t bits;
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

BlurDivision blurDivision(int width, int height, int rx, int ry) {
    const int64_t smallest =
        static_cast<int64_t>(std::min(rx + 1, width)) * std::min(ry + 1, height);
    const int64_t largest = blurWindowPixels(width, height, rx, ry);
    if (largest <= kShortWindowLimit && smallest >= 2)
        return BlurDivision::Short;
    if (largest <= kFloatWindowLimit)
        return BlurDivision::Float;
    if (largest <= kCorrectedWindowLimit)
        return BlurDivision::Corrected;
    return BlurDivision::Large;
}

ShortRowParts::ShortRowParts(uint32_t* space, int width, int rx)
    : scratch(space, width), width(width), rx(rx) {
    sums = reinterpret_cast<Sum16*>(scratch.sums);
    padded = reinterpret_cast<Sum16*>(scratch.prefix);
    prefix = padded + 4 * rx;
    std::memset(sums, 0, sizeof(Sum16) * 4 * width);
    std::memset(padded, 0, sizeof(Sum16) * 4 * (rx + 1));
}

EdgeColumns::EdgeColumns(int width, int rx, int pixels) {
    wholeFrom = std::min(rx, width);
    wholeTo = width - rx;
    end = width + pixels;
    // A vector of whole windows starts at wholeFrom or later and ends by
    // wholeTo; where none fits, every column is an edge column.
    const bool split = wholeFrom + pixels - 1 < wholeTo - (pixels - 1);
    leftTo = split ? wholeFrom + pixels - 1 : end;
    rightFrom = split ? (wholeTo - pixels + 1) & ~(pixels - 1) : end;
}

int64_t columnCount(int x, int rows, int rx, int width) {
    return static_cast<int64_t>(rows) * std::max(clippedSpan(x, rx, width), 1);
}

void FloatFactors::setRows(int rows, const EdgeColumns& edges, int rx, int width) {
    whole = reciprocalAbove(static_cast<int64_t>(rows) * (2 * static_cast<int64_t>(rx) + 1));
    edges.each([&](int x) { table[x] = reciprocalAbove(columnCount(x, rows, rx, width)); });
}

void CorrectedFactors::setRows(int rows, const EdgeColumns& edges, int rx, int width) {
    const int64_t n = static_cast<int64_t>(rows) * (2 * static_cast<int64_t>(rx) + 1);
    wholeReciprocal = reciprocalAbove(n);
    wholeCount = static_cast<float>(n);
    edges.each([&](int x) {
        const int64_t count = columnCount(x, rows, rx, width);
        table[2 * x] = reciprocalAbove(count);
        table[2 * x + 1] = static_cast<float>(count);
    });
}

void DoubleFactors::setColumns(const EdgeColumns& edges, int rx, int width) {
    factors = columns + edges.end;
    offsets = factors + edges.end;
    edges.each([&](int x) { columns[x] = 1.0 / std::max(clippedSpan(x, rx, width), 1); });
}

void DoubleFactors::setRows(int rows, const EdgeColumns& edges, int rx, int) {
    const double rowFactor = 1.0 / rows;
    whole = rowFactor * (1.0 / (2 * rx + 1));
    wholeOffset = doubleOffset(whole);
    edges.each([&](int x) {
        factors[x] = rowFactor * columns[x];
        offsets[x] = doubleOffset(factors[x]);
    });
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
