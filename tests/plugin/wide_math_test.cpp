// The exact a * b / d that the phase clock and blurfade's radii use, in its
// portable form and in the form the build uses.
#include "wide_math.h"

#include <gtest/gtest.h>

#include <random>

namespace tavrelle {
namespace {

constexpr uint64_t kMax = ~uint64_t{0};

TEST(WideMath, ProductsCarryIntoTheHighHalf) {
    struct Case {
        uint64_t a, b, high, low;
    };
    const Case cases[] = {
        {0, kMax, 0, 0},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFE00000001u},    // (2^32 - 1)^2
        {uint64_t{1} << 32, uint64_t{1} << 32, 1, 0},          // 2^64
        {kMax, 2, 1, 0xFFFFFFFFFFFFFFFEu},                     // 2^65 - 2
        {kMax, kMax, 0xFFFFFFFFFFFFFFFEu, 1},                  // 2^128 - 2^65 + 1
        {0x123456789ABCDEF0u, 0x10, 0x1, 0x23456789ABCDEF00u}, // a shifted by 4 bits
    };
    for (const Case& c : cases) {
        const Wide128 product = multiplyWide(c.a, c.b);
        EXPECT_EQ(product.high, c.high) << c.a << " * " << c.b;
        EXPECT_EQ(product.low, c.low) << c.a << " * " << c.b;
    }
}

TEST(WideMath, QuotientsAreExactAndTruncated) {
    struct Case {
        uint64_t a, b, d, quotient;
    };
    const Case cases[] = {
        {500, 255, 1000, 127},                   // half of a 1000-tick transition
        {1000, 255, 1000, 255},                  // its end
        {kMax, 255, kMax, 255},                  // the longest duration, at its end
        {kMax - 1, 255, kMax, 254},              // one tick before: 255 - 255 / d, truncated
        {kMax, kMax, kMax, kMax},                // the product needs all 128 bits
        {kMax / 2 + 1, 6, 2, uint64_t{1} << 63}, // 3 * 2^63: only the low 64 bits remain
        {7, 3, 1, 21},
        {12, 1000000007, 1000000007, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(multiplyDividePortable(c.a, c.b, c.d), c.quotient)
            << c.a << " * " << c.b << " / " << c.d;
        EXPECT_EQ(multiplyDivide(c.a, c.b, c.d), c.quotient) << c.a << " * " << c.b << " / " << c.d;
    }
}

#if defined(__SIZEOF_INT128__)
TEST(WideMath, PortableFormMatchesTheCompilersIntegers) {
    std::mt19937_64 random(13);
    // Operands of every width from 1 to 64 bits, so that small and large
    // products, divisors and quotients all occur.
    auto operand = [&random]() {
        const int bits = static_cast<int>(random() % 64) + 1;
        return random() >> (64 - bits);
    };
    for (int i = 0; i < 200000; ++i) {
        const uint64_t a = operand(), b = operand();
        uint64_t d = operand();
        if (d == 0)
            d = 1;
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        const Wide128 wide = multiplyWide(a, b);
        ASSERT_EQ(wide.high, static_cast<uint64_t>(product >> 64)) << a << " * " << b;
        ASSERT_EQ(wide.low, static_cast<uint64_t>(product)) << a << " * " << b;
        ASSERT_EQ(multiplyDividePortable(a, b, d), static_cast<uint64_t>(product / d))
            << a << " * " << b << " / " << d;
    }
}
#endif

} // namespace
} // namespace tavrelle
