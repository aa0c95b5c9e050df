// crossFadePixel's three cases and the fast row kernel against the plain one.
#include "kernels/crossfade.h"

#include "vector_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tavrelle {
namespace {

TEST(CrossFadePixel, TransparentSecondKeepsTheFirstColourAndFadesItsAlpha) {
    // a.alpha - a.alpha * p / 255 = 200 - 200 * 100 / 255 = 200 - 78.
    EXPECT_EQ(crossFadePixel(0xC8112233u, 0x00FFFFFFu, 100), 0x7A112233u);
    EXPECT_EQ(crossFadePixel(0xC8112233u, 0x00FFFFFFu, 0), 0xC8112233u);
    EXPECT_EQ(crossFadePixel(0xC8112233u, 0x00FFFFFFu, 255), 0x00112233u);
}

TEST(CrossFadePixel, TransparentFirstTakesTheSecondColourAndGrowsItsAlpha) {
    // b.alpha * p / 255 = 200 * 100 / 255 = 78.
    EXPECT_EQ(crossFadePixel(0x00FFFFFFu, 0xC8445566u, 100), 0x4E445566u);
    EXPECT_EQ(crossFadePixel(0x00FFFFFFu, 0xC8445566u, 0), 0x00445566u);
    EXPECT_EQ(crossFadePixel(0x00FFFFFFu, 0xC8445566u, 255), 0xC8445566u);
}

TEST(CrossFadePixel, BlendsEveryChannelTruncatingTowardZero) {
    // Blue 0 -> 255 at p 128: 128. Green 255 -> 0: 255 + (-255 * 128) / 255 = 127.
    // Red 10 -> 11 at 128: 10 + 128 / 255 = 10. Alpha 255 -> 1: 255 - 254 * 128 / 255 = 128.
    EXPECT_EQ(crossFadePixel(0xFF0AFF00u, 0x010B00FFu, 128), 0x800A7F80u);
    EXPECT_EQ(crossFadePixel(0x80FF0000u, 0xFF00FF00u, 0), 0x80FF0000u);
    EXPECT_EQ(crossFadePixel(0x80FF0000u, 0xFF00FF00u, 255), 0xFF00FF00u);
}

class CrossFadeRowTest : public VectorLevelTest {};

TEST_P(CrossFadeRowTest, MatchesThePlainKernelBitForBit) {
    const CrossFadeRowFunction kernel = crossFadeRowFor(features());
    std::mt19937 random(11);
    for (int count : {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 64, 255, 1000, 1921}) {
        // Starts 0 to 3 pixels into the buffers: rows of any alignment.
        for (int start : {0, 1, 3}) {
            const int size = count + start + 1;
            std::vector<uint32_t> a(size), b(size), plain(size, 0xC0FFEEu), fast(size, 0xC0FFEEu);
            for (int i = 0; i < size; ++i) {
                a[i] = random();
                b[i] = random();
                // Transparent pixels on either side are a case of their own.
                if (random() % 8 == 0)
                    a[i] &= 0x00FFFFFFu;
                if (random() % 8 == 0)
                    b[i] &= 0x00FFFFFFu;
            }
            for (int p : {0, 1, 2, 127, 128, 200, 254, 255}) {
                crossFadeRowReference(a.data() + start, b.data() + start, plain.data() + start,
                                      count, p);
                kernel(a.data() + start, b.data() + start, fast.data() + start, count, p);
                // The guard pixels before and after the row stay untouched.
                ASSERT_EQ(plain, fast) << "count " << count << " start " << start << " phase " << p;
            }
        }
    }
}

TEST_P(CrossFadeRowTest, EveryChannelPairAndPhaseMatchesThePixelRule) {
    const CrossFadeRowFunction fast = crossFadeRowFor(features());
    // All 256 x 256 channel pairs in every colour channel at once (each
    // channel runs through the pairs in an order of its own, so that a
    // channel taken from the wrong place shows), then in alpha (with its
    // transparent cases), at every phase.
    for (const bool alpha : {false, true}) {
        std::vector<uint32_t> a(65536), b(65536), out(65536);
        for (uint32_t i = 0; i < 65536; ++i) {
            const uint32_t low = i & 0xFF, high = i >> 8;
            if (alpha) {
                a[i] = low << 24;
                b[i] = high << 24;
            } else {
                // Alpha 0x80: opaque pixels. Blue takes the pair (low, high),
                // green (high, low), red both moved on by 0x55 and 0xAA.
                a[i] = 0x80000000u | ((low + 0x55) & 0xFF) << 16 | high << 8 | low;
                b[i] = 0x80000000u | ((high + 0xAA) & 0xFF) << 16 | low << 8 | high;
            }
        }
        for (int p = 0; p <= 255; ++p) {
            fast(a.data(), b.data(), out.data(), 65536, p);
            for (int i = 0; i < 65536; ++i)
                ASSERT_EQ(out[i], crossFadePixel(a[i], b[i], p))
                    << (alpha ? "alpha" : "colour") << " pair " << i << " at " << p;
        }
    }
}

TAVRELLE_ALL_VECTOR_LEVELS(CrossFadeRowTest);

class CrossFadeSampledTest : public VectorLevelTest {};

TEST_P(CrossFadeSampledTest, MatchesThePlainKernelBitForBit) {
    const CrossFadeSampledFunction kernel = crossFadeSampledFor(features());
    std::mt19937 random(17);
    // Source rows of 40 pixels, sampled through maps that repeat, skip and
    // run backwards, as scaling about a centre does, and that touch the
    // first and last pixel.
    std::vector<uint32_t> a(40), b(40);
    for (int i = 0; i < 40; ++i) {
        a[i] = random();
        b[i] = random();
        if (i % 9 == 0)
            a[i] &= 0x00FFFFFFu;
        if (i % 11 == 0)
            b[i] &= 0x00FFFFFFu;
    }
    for (int count : {0, 1, 15, 16, 17, 300, 1921})
        for (int maps = 0; maps < 2; ++maps) {
            std::vector<int32_t> aColumns(count), bColumns(count);
            for (int j = 0; j < count; ++j) {
                if (maps == 0) {
                    // Far jumps and random columns.
                    aColumns[j] = j % 3 == 0 ? 39 : static_cast<int32_t>(j * 7 / 5 % 40);
                    bColumns[j] = static_cast<int32_t>(random() % 40);
                } else {
                    // Near columns, running into the row's end.
                    aColumns[j] = std::min(39, 20 + j / 3);
                    bColumns[j] = static_cast<int32_t>(j * 5 / 8 % 40);
                }
            }
            std::vector<uint32_t> plain(count + 1, 0xC0FFEEu), fast(count + 1, 0xC0FFEEu);
            for (int p : {0, 99, 255}) {
                crossFadeSampledReference(a.data(), aColumns.data(), b.data(), bColumns.data(), 40,
                                          plain.data(), count, p);
                kernel(a.data(), aColumns.data(), b.data(), bColumns.data(), 40, fast.data(), count,
                       p);
                ASSERT_EQ(plain, fast) << "count " << count << " maps " << maps << " phase " << p;
            }
        }
}

TEST_P(CrossFadeSampledTest, SamplesAtTheReachOfTwoVectorsAndTheRowsEnd) {
    // Sixteen (or eight) samples spread evenly over `reach` columns from
    // column first = width - left: a reach of 31 (15) stays within two
    // vectors of the row from the first sample for sixteen (eight) samples,
    // 32 (16) does not; the row ends 8 to 48 pixels after the first sample.
    // Also with 13 and 5 samples, which end a row part-way into a vector.
    const CrossFadeSampledFunction kernel = crossFadeSampledFor(features());
    constexpr int kWidth = 48;
    std::mt19937 random(19);
    std::vector<uint32_t> a(kWidth), b(kWidth);
    for (int i = 0; i < kWidth; ++i) {
        a[i] = random();
        b[i] = random();
    }
    for (const int left : {8, 9, 15, 16, 17, 31, 32, 33, 48})
        for (const int reach : {7, 8, 15, 16, 30, 31, 32, 33})
            for (const int count : {16, 13, 8, 5}) {
                if (reach >= left)
                    continue; // the last sample would lie past the row
                std::vector<int32_t> columns(count);
                for (int j = 0; j < count; ++j)
                    columns[j] = kWidth - left + j * reach / (count > 8 ? 15 : 7);
                std::vector<uint32_t> plain(count + 1, 0xC0FFEEu), fast(count + 1, 0xC0FFEEu);
                crossFadeSampledReference(a.data(), columns.data(), b.data(), columns.data(),
                                          kWidth, plain.data(), count, 77);
                kernel(a.data(), columns.data(), b.data(), columns.data(), kWidth, fast.data(),
                       count, 77);
                ASSERT_EQ(plain, fast)
                    << "left " << left << " reach " << reach << " count " << count;
            }
}

TAVRELLE_ALL_VECTOR_LEVELS(CrossFadeSampledTest);

} // namespace
} // namespace tavrelle
