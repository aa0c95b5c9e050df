// Exact a * b / d for 64-bit unsigned values, whose product needs 128 bits.
// Compilers for 32-bit targets have no 128-bit integer type, so the product
// is also formed from 32-bit halves; both forms give the same results.
#pragma once

#include <cstdint>

namespace tavrelle {

/// An unsigned 128-bit value as two 64-bit halves.
struct Wide128 {
    uint64_t high;
    uint64_t low;
};

/// The full product a * b, from four 32 x 32 -> 64 bit products.
inline Wide128 multiplyWide(uint64_t a, uint64_t b) {
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow; // each product < 2^64
    const uint64_t highLow = aHigh * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highHigh = aHigh * bHigh;
    // Bits 32..63 of the product and the carry out of them: three values
    // below 2^32 each, so the sum is below 2^34.
    const uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

/// floor(n / d) for d > 0, by binary long division; the low 64 bits of the
/// quotient.
inline uint64_t divideWide(Wide128 n, uint64_t d) {
    uint64_t quotient = 0;
    uint64_t remainder = 0; // always < d
    for (int bit = 127; bit >= 0; --bit) {
        // remainder * 2 + the next bit of n may need 65 bits: keep the carry.
        const bool carry = (remainder >> 63) != 0;
        const uint64_t next = bit >= 64 ? (n.high >> (bit - 64)) & 1u : (n.low >> bit) & 1u;
        remainder = (remainder << 1) | next;
        if (carry || remainder >= d) {
            remainder -= d; // wraps back below d when carry was set
            if (bit < 64)
                quotient |= uint64_t{1} << bit;
        }
    }
    return quotient;
}

/// floor(a * b / d) for d > 0, without the 128-bit integer type.
inline uint64_t multiplyDividePortable(uint64_t a, uint64_t b, uint64_t d) {
    return divideWide(multiplyWide(a, b), d);
}

/// floor(a * b / d) for d > 0: the low 64 bits of the exact quotient. Uses
/// the compiler's 128-bit integers where it has them.
inline uint64_t multiplyDivide(uint64_t a, uint64_t b, uint64_t d) {
#if defined(__SIZEOF_INT128__)
    return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b / d);
#else
    return multiplyDividePortable(a, b, d);
#endif
}

} // namespace tavrelle
