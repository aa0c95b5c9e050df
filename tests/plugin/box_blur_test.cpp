// The box blur: the plain and the vector version against a per-pixel window
// mean, and against each other bit for bit.
#include "kernels/box_blur.h"

#include "vector_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

Blurred blurBoth(const std::vector<uint32_t>& in, int w, int h, int rx, int ry) {
    VectorRows rows(in, w);
    Blurred result{std::vector<uint32_t>(in.size(), 1), std::vector<uint32_t>(in.size(), 2)};
    std::vector<uint32_t> sums(static_cast<size_t>(w) * kColumnSumValues);
    std::vector<double> factors(w + 1);
    boxBlurReference(rows, w, h, rx, ry, result.plain.data(), sums.data());
    boxBlur(rows, w, h, rx, ry, result.fast.data(), sums.data(), factors.data());
    return result;
}

TEST(BoxBlur, ThreeByOneRow) {
    // Red 0, 90, 255 with radius 1: the ends average two values, the middle three.
    const std::vector<uint32_t> in = {0xFF000000u, 0xFF5A0000u, 0xFFFF0000u};
    const Blurred out = blurBoth(in, 3, 1, 1, 0);
    const std::vector<uint32_t> expected = {0xFF2D0000u, 0xFF730000u, 0xFFAC0000u}; // 45, 115, 172
    EXPECT_EQ(out.plain, expected);
    EXPECT_EQ(out.fast, expected);
}

TEST(BoxBlur, RadiusZeroCopies) {
    std::mt19937 random(3);
    std::vector<uint32_t> in(7 * 5);
    for (uint32_t& p : in)
        p = random();
    const Blurred out = blurBoth(in, 7, 5, 0, 0);
    EXPECT_EQ(out.plain, in);
    EXPECT_EQ(out.fast, in);
}

TEST(BoxBlur, MatchesTheWindowMeanOnRandomImages) {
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

TEST(BoxBlur, VectorVersionMatchesThePlainOneOnLargerImages) {
    std::mt19937 random(9);
    for (const int radius : {1, 4, 16, 64, 300}) {
        const int w = 301, h = 157;
        std::vector<uint32_t> in(static_cast<size_t>(w) * h);
        for (uint32_t& p : in)
            p = random();
        const Blurred out = blurBoth(in, w, h, radius, radius / 2 + 1);
        ASSERT_EQ(out.plain, out.fast) << "radius " << radius;
    }
}

TEST(BoxBlur, QuotientsNearTheExactnessLimit) {
    // Windows of many pixels whose sums land exactly on and just below
    // multiples of the count: a division off by one shows here.
    const int w = 4099, h = 3;
    std::vector<uint32_t> in(static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i)
        in[i] = i % 97 == 0 ? 0xFEFEFEFEu : 0xFFFFFFFFu;
    const Blurred out = blurBoth(in, w, h, 5000, 1);
    EXPECT_EQ(out.plain, windowMean(in, w, h, w, 1));
    EXPECT_EQ(out.plain, out.fast);
}

TEST(BoxBlur, WindowPixelsAreClippedToTheImage) {
    EXPECT_EQ(blurWindowPixels(10, 10, 1, 1), 9);
    EXPECT_EQ(blurWindowPixels(10, 10, 100, 2), 50);
    EXPECT_EQ(blurWindowPixels(5000, 5000, 2147483647, 2147483647), 25000000);
}

} // namespace
} // namespace tavrelle
