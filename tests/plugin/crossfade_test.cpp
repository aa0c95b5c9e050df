// crossFadePixel's three cases and the fast row kernel against the plain one.
#include "kernels/cpu.h"
#include "kernels/crossfade.h"

#include <gtest/gtest.h>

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

using RowKernel = void (*)(const uint32_t*, const uint32_t*, uint32_t*, int, int);

class CrossFadeRowTest : public ::testing::TestWithParam<RowKernel> {};

TEST_P(CrossFadeRowTest, MatchesThePlainKernelBitForBit) {
    if (GetParam() == &crossFadeRowWide && !hasAvx2())
        GTEST_SKIP() << "no AVX2 here";
    if (GetParam() == &crossFadeRowSse2 && !hasSse2())
        GTEST_SKIP() << "no SSE2 here";
    std::mt19937 random(11);
    for (int count : {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 64, 255, 1000}) {
        std::vector<uint32_t> a(count + 1), b(count + 1), plain(count + 1), fast(count + 1);
        for (int i = 0; i <= count; ++i) {
            a[i] = random();
            b[i] = random();
            // Transparent pixels on either side are a case of their own.
            if (random() % 8 == 0)
                a[i] &= 0x00FFFFFFu;
            if (random() % 8 == 0)
                b[i] &= 0x00FFFFFFu;
        }
        for (int p : {0, 1, 2, 127, 128, 200, 254, 255}) {
            // Start one pixel in, so the rows are not aligned.
            crossFadeRowReference(a.data() + 1, b.data() + 1, plain.data() + 1, count, p);
            GetParam()(a.data() + 1, b.data() + 1, fast.data() + 1, count, p);
            ASSERT_EQ(plain, fast) << "count " << count << " phase " << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CrossFadeRowTest,
                         ::testing::Values(&crossFadeRow, &crossFadeRowSse2, &crossFadeRowWide));

TEST(CrossFadeRow, EveryChannelPairAndPhaseMatchesThePixelRule) {
    // All 256 x 256 channel pairs in one channel, at every phase.
    std::vector<uint32_t> a(65536), b(65536), out(65536);
    for (int i = 0; i < 65536; ++i) {
        a[i] = 0xFF000000u | static_cast<uint32_t>(i & 0xFF) << 8;
        b[i] = 0xFF000000u | static_cast<uint32_t>(i >> 8) << 8;
    }
    for (int p = 0; p <= 255; ++p) {
        crossFadeRow(a.data(), b.data(), out.data(), 65536, p);
        for (int i = 0; i < 65536; ++i)
            ASSERT_EQ(out[i], crossFadePixel(a[i], b[i], p)) << i << " at " << p;
    }
}

} // namespace
} // namespace tavrelle
