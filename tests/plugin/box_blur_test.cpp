// The box blur: the plain and the vector version against a per-pixel window
// mean, and against each other bit for bit.
#include "kernels/box_blur.h"

#include "rows_with_sums.h"
#include "vector_levels.h"
#include "vector_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace tavrelle {
namespace {

/// Each channel: the integer mean over the clipped window, pixel by pixel.
std::vector<uint32_t> windowMean(const std::vector<uint32_t>& in, int w, int h, int rx, int ry) {
    std::vector<uint32_t> out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint64_t sum[4] = {}, n = 0;
            for (int v = std::max(0, y - ry); v <= std::min(h - 1, y + ry); ++v)
                for (int u = std::max(0, x - rx); u <= std::min(w - 1, x + rx); ++u, ++n)
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (in[v * w + u] >> (8 * k)) & 0xFF;
            uint32_t pixel = 0;
            for (int k = 0; k < 4; ++k)
                pixel |= static_cast<uint32_t>(sum[k] / n) << (8 * k);
            out[y * w + x] = pixel;
        }
    return out;
}

struct Blurred {
    std::vector<uint32_t> plain, fast;
};

/// The plain version and the version of `level`. The output has a guard
/// pixel after the image, which the blur must leave alone.
Blurred blurBoth(const std::vector<uint32_t>& in, int w, int h, int rx, int ry, VectorLevel level) {
    VectorRows rows(in, w);
    Blurred result{std::vector<uint32_t>(in.size() + 1, 1),
                   std::vector<uint32_t>(in.size() + 1, 2)};
    std::vector<uint32_t> sums(static_cast<size_t>(w) * kColumnSumValues);
    std::vector<uint32_t> scratch(boxBlurScratchValues(w) + 1, 0xDEADBEEFu);
    // Scratch that starts at an odd place, as any allocation may.
    boxBlurReference(rows, w, h, rx, ry, result.plain.data(), sums.data());
    boxBlurFor(levelFeatures(level))(rows, w, h, rx, ry, result.fast.data(), scratch.data() + 1);
    EXPECT_EQ(result.plain.back(), 1u);
    EXPECT_EQ(result.fast.back(), 2u) << "wrote past the image";
    result.plain.pop_back();
    result.fast.pop_back();
    return result;
}

class BoxBlur : public VectorLevelTest {
protected:
    Blurred blurBoth(const std::vector<uint32_t>& in, int w, int h, int rx, int ry) {
        return tavrelle::blurBoth(in, w, h, rx, ry, GetParam());
    }
};

TEST_P(BoxBlur, ThreeByOneRow) {
    // Red 0, 90, 255 with radius 1: the ends average two values, the middle three.
    const std::vector<uint32_t> in = {0xFF000000u, 0xFF5A0000u, 0xFFFF0000u};
    const Blurred out = blurBoth(in, 3, 1, 1, 0);
    const std::vector<uint32_t> expected = {0xFF2D0000u, 0xFF730000u, 0xFFAC0000u}; // 45, 115, 172
    EXPECT_EQ(out.plain, expected);
    EXPECT_EQ(out.fast, expected);
}

TEST_P(BoxBlur, RadiusZeroCopies) {
    std::mt19937 random(3);
    std::vector<uint32_t> in(7 * 5);
    for (uint32_t& p : in)
        p = random();
    const Blurred out = blurBoth(in, 7, 5, 0, 0);
    EXPECT_EQ(out.plain, in);
    EXPECT_EQ(out.fast, in);
}

TEST_P(BoxBlur, MatchesTheWindowMeanOnRandomImages) {
    std::mt19937 random(5);
    for (int trial = 0; trial < 120; ++trial) {
        const int w = 1 + random() % 23, h = 1 + random() % 17;
        // Radii up to well past the image, and the extremes.
        int rx = random() % 30, ry = random() % 30;
        if (trial % 10 == 0)
            rx = 2147483647;
        if (trial % 10 == 1)
            ry = 2147483647;
        std::vector<uint32_t> in(static_cast<size_t>(w) * h);
        for (uint32_t& p : in)
            p = trial % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
        const std::vector<uint32_t> expected =
            windowMean(in, w, h, std::min(rx, w), std::min(ry, h));
        const Blurred out = blurBoth(in, w, h, rx, ry);
        ASSERT_EQ(out.plain, expected) << w << "x" << h << " r " << rx << "," << ry;
        ASSERT_EQ(out.fast, expected) << w << "x" << h << " r " << rx << "," << ry;
    }
}

TEST_P(BoxBlur, VectorVersionMatchesThePlainOneOnLargerImages) {
    std::mt19937 random(9);
    struct Case {
        int radius, w;
    };
    // Odd widths, a width of whole vectors, rows several times as wide as a
    // vector code's steps along a row (1100), rows too wide for the vector
    // code to keep the whole row's prefix at once (2500), and windows of
    // every size class (radius 300 on 301 columns: 301 x 157 pixels; on 1100
    // or 2500: 601 x 157; radius 150: 301 x 153; radius 100: 201 x 103).
    for (const Case c : {Case{1, 301}, Case{2, 303}, Case{4, 302}, Case{16, 320}, Case{64, 302},
                         Case{300, 301}, Case{1, 1100}, Case{16, 1100}, Case{100, 1100},
                         Case{300, 1100}, Case{20, 2500}, Case{150, 2500}, Case{300, 2500}}) {
        const int radius = c.radius, w = c.w, h = 157;
        std::vector<uint32_t> in(static_cast<size_t>(w) * h);
        for (uint32_t& p : in)
            p = random();
        const Blurred out = blurBoth(in, w, h, radius, radius / 2 + 1);
        ASSERT_EQ(out.plain, out.fast) << "radius " << radius << " width " << w;
    }
}

TEST_P(BoxBlur, QuotientsNearTheExactnessLimit) {
    // Windows of many pixels whose sums land exactly on and just below
    // multiples of the count: a division off by one shows here.
    const int w = 4099, h = 3;
    std::vector<uint32_t> in(static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i)
        in[i] = i % 97 == 0 ? 0xFEFEFEFEu : 0xFFFFFFFFu;
    const Blurred out = blurBoth(in, w, h, 5000, 1);
    // The pixel-by-pixel mean is slow here; it is the same for every level.
    static const std::vector<uint32_t> expected = windowMean(in, w, h, w, 1);
    EXPECT_EQ(out.plain, expected);
    EXPECT_EQ(out.plain, out.fast);
}

TEST_P(BoxBlur, QuotientsAtThePrecisionLimits) {
    // Windows of 185 and 186 pixels (the largest divided with 16-bit
    // reciprocals, and the smallest beyond), of 26214 and 26215 pixels (the
    // largest whose quotients are taken in single precision, and the
    // smallest beyond), and of 65793 and 65794 pixels (the largest whose
    // single-precision quotients are corrected by one, and the smallest
    // beyond, taken in double precision or estimated and corrected), made of rows and columns in
    // several ways, over full pixels with nearly full and dark ones mixed in.
    struct Case {
        int w, h, ry;
    };
    for (const Case c :
         {Case{185, 3, 0}, Case{186, 3, 0}, Case{37, 5, 2}, Case{31, 6, 3}, Case{13107, 2, 1},
          Case{5243, 5, 2}, Case{21931, 3, 1}, Case{32897, 2, 1}}) {
        std::vector<uint32_t> in(static_cast<size_t>(c.w) * c.h);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = i % 89 == 0 ? 0xFEFEFEFEu : i % 7 == 0 ? 0x00010203u : 0xFFFFFFFFu;
        const Blurred out = blurBoth(in, c.w, c.h, c.w, c.ry);
        ASSERT_EQ(out.plain, out.fast) << c.w << "x" << c.h;
    }
}

TEST_P(BoxBlur, QuotientsOnAndJustBelowEveryMultiple) {
    // Windows of n pixels (each a whole row) whose sums are q * n and
    // q * n + n - 1, both with the mean q: around 185, the largest window
    // divided with 16-bit reciprocals (186 would give 254 for 253 * 186 +
    // 185); around 26214, the largest divided in single precision; and
    // 28994, the smallest window whose single-precision quotient is wrong
    // (254 * 28994 + 28993 would give 255); 40401 (as many pixels as a
    // 201 x 201 window); and around 65793, the largest whose
    // single-precision quotient is corrected.
    struct Case {
        int n;
        bool everyQuotient;
    };
    const std::vector<int> some = {0, 1, 2, 127, 128, 253, 254, 255};
    std::vector<int> every(256);
    for (int q = 0; q < 256; ++q)
        every[q] = q;
    for (const Case c :
         {Case{2, true}, Case{3, true}, Case{184, true}, Case{185, true}, Case{186, true},
          Case{187, true}, Case{26214, false}, Case{26215, false}, Case{28994, false},
          Case{40401, false}, Case{65792, false}, Case{65793, false}, Case{65794, false}}) {
        const RowsWithSums rows = rowsWithSums(c.n, c.everyQuotient ? every : some);
        const Blurred out = blurBoth(rows.pixels, c.n, rows.height, c.n, 0);
        ASSERT_EQ(firstWrongMean(out.plain, rows), "") << "plain, window of " << c.n;
        ASSERT_EQ(firstWrongMean(out.fast, rows), "") << "window of " << c.n;
    }
}

TEST_P(BoxBlur, QuotientsOfTheLargestWindows) {
    // Windows beyond 65793 pixels, whose quotients are estimated and then
    // corrected or taken as a product, of p columns (odd) and all r rows:
    // one pixel of the mean 0xFF7F00FE in every p of the first row and the
    // rest one above it in blue, green and red give every whole window the
    // sums q n + n - 1, the largest below the next multiple, and 255 n in
    // alpha. The fewest such pixels in one row (an odd count) and the
    // same count in one column (an image one pixel wide), 2097153 (past
    // 2^21) and the most the blur takes, 16843009 = 65537 x 257 (channel
    // sums up to 2^32 - 1, and edge columns' counts past 2^24).
    struct Case {
        int p, r, w;
    };
    for (const Case c : {Case{65795, 1, 65795 + 64}, Case{1, 65795, 1},
                         Case{699051, 3, 699051 + 64}, Case{65537, 257, 65537 + 64}}) {
        std::vector<uint32_t> in(static_cast<size_t>(c.w) * c.r, 0xFF8001FFu);
        for (int x = 0; x < c.w; x += c.p)
            in[x] = 0xFF7F00FEu;
        const Blurred out = blurBoth(in, c.w, c.r, c.p / 2, c.r);
        for (int y = 0; y < c.r; ++y)
            for (int x = c.p / 2; x < c.w - c.p / 2; ++x)
                ASSERT_EQ(out.plain[static_cast<size_t>(y) * c.w + x], 0xFF7F00FEu)
                    << c.p << " x " << c.r << ", pixel " << x << ", " << y;
        ASSERT_TRUE(out.plain == out.fast) << c.p << " x " << c.r;
    }
    // Windows of up to 2001 x 1001 pixels whose counts change at every edge
    // column and row, over full pixels with nearly full ones mixed in.
    const int w = 2100, h = 1100;
    std::vector<uint32_t> in(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = i % 89 == 0 ? 0xFEFEFEFEu : 0xFFFFFFFFu;
    const Blurred out = blurBoth(in, w, h, 1000, 500);
    ASSERT_TRUE(out.plain == out.fast);
    // Edge columns just past where their quotients may be taken as
    // products: 2048 rows at radius 730 make the fewest pixels of a window
    // 2048 x 731, past 2^20, and one pixel one below full gives edge column
    // 729 (1460 columns) the sum 255 n - 1, which a product whose bound
    // does not hold there rounds up.
    const int edgeW = 1462, edgeH = 2048;
    std::vector<uint32_t> edge(static_cast<size_t>(edgeW) * edgeH, 0xFFFFFFFFu);
    edge[0] = 0xFFFFFFFEu;
    const Blurred edgeOut = blurBoth(edge, edgeW, edgeH, 730, edgeH);
    ASSERT_TRUE(edgeOut.plain == edgeOut.fast);
}

TEST_P(BoxBlur, EveryWayOfDividingAtTheRowsEdgesAndEnds) {
    // Widths around the vectors' 4, 8 and 16 pixels, radii from 1 to past
    // the image, and windows of every size class: at most 2 x 47 pixels
    // (16-bit), 200 rows of them (single precision), enough rows for over
    // 26214 pixels (single precision, corrected) and for over 65793 (double
    // precision, or estimated and corrected).
    std::mt19937 random(31);
    for (const int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47})
        for (const int rx : std::set<int>{1, 2, 3, w / 2, w - 1, w + 2}) {
            if (rx < 1)
                continue;
            const int columns = std::min(2 * rx + 1, w);
            for (const int h : {2, 200, 26214 / columns + 1, 65793 / columns + 1}) {
                std::vector<uint32_t> in(static_cast<size_t>(w) * h);
                for (uint32_t& p : in)
                    p = random();
                const Blurred out = blurBoth(in, w, h, rx, h);
                ASSERT_EQ(out.plain, out.fast) << w << "x" << h << " radius " << rx;
            }
        }
}

TEST_P(BoxBlur, ColumnSumsAtTheSixteenBitLimit) {
    // Full pixels with a few nearly full ones, in windows of 257 rows (the
    // most whose column sums fit 16 bits: 257 x 255 = 65535) and of 258 (the
    // fewest that need 32 bits), on narrow and wide rows and with windows of
    // one column, a few, and the whole row.
    for (const int h : {257, 258})
        for (const int ry : {h, 128, 129})
            for (const int w : {1, 3, 9, 33, 301})
                for (const int rx : std::set<int>{0, 1, w}) {
                    std::vector<uint32_t> in(static_cast<size_t>(w) * h, 0xFFFFFFFFu);
                    for (size_t i = 0; i < in.size(); i += 61)
                        in[i] = 0xFEFEFEFEu;
                    const Blurred out = blurBoth(in, w, h, rx, ry);
                    ASSERT_EQ(out.plain, out.fast)
                        << w << "x" << h << " radii " << rx << ", " << ry;
                }
}

TEST_P(BoxBlur, PicturesOfOneColourKeepIt) {
    // Every window sum is then its pixel count n times the channel value,
    // so a quotient taken with a reciprocal below 1 / n can come out one too
    // small. Windows of every size class, whole and at the edges:
    // 9 x 7 pixels (16-bit), 121 x 81 (single precision), 167 x 157 = 26219
    // and the edges' counts from 151 x 101 up (single precision, corrected;
    // also on rows too wide to keep their whole prefix at once), 601 x 157
    // (double precision, or estimated and corrected).
    struct Case {
        int w, h, rx, ry;
    };
    for (const uint32_t colour : {0xFFFE8003u, 0x01FD7FFFu})
        for (const Case c :
             {Case{50, 20, 4, 3}, Case{300, 100, 60, 40}, Case{400, 157, 83, 200},
              Case{301, 200, 150, 100}, Case{2500, 157, 83, 200}, Case{700, 157, 300, 200}}) {
            const std::vector<uint32_t> in(static_cast<size_t>(c.w) * c.h, colour);
            const Blurred out = blurBoth(in, c.w, c.h, c.rx, c.ry);
            ASSERT_EQ(out.plain, in) << c.w << "x" << c.h << " radii " << c.rx << ", " << c.ry;
            ASSERT_EQ(out.fast, in) << c.w << "x" << c.h << " radii " << c.rx << ", " << c.ry;
        }
}

TEST_P(BoxBlur, ReadsRowsOfAnyLayout) {
    // Padded rows, bottom-up rows (a negative pitch) and rows that start
    // off any vector boundary give the bytes that plain rows give.
    std::mt19937 random(23);
    const int w = 37, h = 23;
    std::vector<uint32_t> in(static_cast<size_t>(w) * h);
    for (uint32_t& p : in)
        p = random();
    // Windows of up to 77 pixels (16-bit quotients) and of 851 (single
    // precision).
    for (const int rx : {5, 20}) {
        const int ry = rx == 5 ? 3 : 11;
        const std::vector<uint32_t> expected = blurBoth(in, w, h, rx, ry).plain;
        for (const RowLayout layout :
             {RowLayout{3, false, 1}, RowLayout{0, true, 3}, RowLayout{5, true, 2}}) {
            LaidOutRows rows(in, w, h, layout);
            std::vector<uint32_t> out(in.size());
            std::vector<uint32_t> scratch(boxBlurScratchValues(w));
            boxBlurFor(features())(rows, w, h, rx, ry, out.data(), scratch.data());
            EXPECT_EQ(out, expected) << "radius " << rx << " padding " << layout.padding
                                     << " bottom-up " << layout.bottomUp;
            EXPECT_TRUE(rows.guardsIntact());
        }
    }
}

TAVRELLE_ALL_VECTOR_LEVELS(BoxBlur);

TEST(BoxBlurWindow, WindowPixelsAreClippedToTheImage) {
    EXPECT_EQ(blurWindowPixels(10, 10, 1, 1), 9);
    EXPECT_EQ(blurWindowPixels(10, 10, 100, 2), 50);
    EXPECT_EQ(blurWindowPixels(5000, 5000, 2147483647, 2147483647), 25000000);
}

} // namespace
} // namespace tavrelle
