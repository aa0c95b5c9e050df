// The SSE2 box blur: the plan of the AVX2 and AVX-512 versions in 128-bit
// vectors (a 32-bit x86 processor has eight of them). Running column sums,
// then per row a prefix sum of the column sums, so that each window sum is
// one subtraction: one pixel (four 32-bit channel sums) a vector, or two
// pixels in 16-bit lanes for small windows.
#include "box_blur_paths.h"

#if TAVRELLE_X86
#include <emmintrin.h>

#include <algorithm>

namespace tavrelle {
namespace {

/// One pixel as four 32-bit channel values.
TAVRELLE_SSE2 inline __m128i widenOne(const uint32_t* pixel) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(*pixel)), zero),
                              zero);
}

/// Moves the sums of column x by the entering and leaving pixels (32-bit
/// channels), stores and returns them.
template <bool Enter, bool Leave>
TAVRELLE_SSE2 inline __m128i moveColumn(uint32_t* sums, int x, __m128i entered, __m128i left) {
    __m128i* s = reinterpret_cast<__m128i*>(sums + 4 * x);
    __m128i c = _mm_loadu_si128(s);
    if (Enter)
        c = _mm_add_epi32(c, entered);
    if (Leave)
        c = _mm_sub_epi32(c, left);
    _mm_storeu_si128(s, c);
    return c;
}

/// Writes the prefix of one column after `carry`, and moves the carry on.
TAVRELLE_SSE2 inline void prefixOne(__m128i c, uint32_t* prefix, __m128i& carry) {
    carry = _mm_add_epi32(carry, c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix), carry);
}

/// The same for two columns, with one addition on the carry's chain.
TAVRELLE_SSE2 inline void prefixTwo(__m128i first, __m128i second, uint32_t* prefix,
                                    __m128i& carry) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix), _mm_add_epi32(carry, first));
    carry = _mm_add_epi32(carry, _mm_add_epi32(first, second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4), carry);
}

/// Two columns from x on, from their pixels as 16-bit channels.
template <bool Enter, bool Leave>
TAVRELLE_SSE2 inline void moveTwoColumns(uint32_t* sums, int x, __m128i entered, __m128i left,
                                         uint32_t* prefix, __m128i& carry) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = moveColumn<Enter, Leave>(sums, x, _mm_unpacklo_epi16(entered, zero),
                                                   _mm_unpacklo_epi16(left, zero));
    const __m128i second = moveColumn<Enter, Leave>(sums, x + 1, _mm_unpackhi_epi16(entered, zero),
                                                    _mm_unpackhi_epi16(left, zero));
    prefixTwo(first, second, prefix, carry);
}

/// Adds the entering row and subtracts the leaving one (either may be
/// absent) to the column sums of columns from..to - 1, and writes the
/// running prefix of the column sums, per channel and modulo 2^32:
/// `prefix` receives, four values per column, the sums of columns 0..x for
/// x = from..to - 1. `carry` holds the sum of columns 0..from - 1, and of
/// columns 0..to - 1 after.
template <bool Enter, bool Leave>
TAVRELLE_SSE2 void updateColumns(uint32_t* sums, const uint32_t* entering, const uint32_t* leaving,
                                 int from, int to, uint32_t* prefix, __m128i& carryInOut) {
    const __m128i zero = _mm_setzero_si128();
    __m128i carry = carryInOut; // in a register: the stores below may alias the reference
    int x = from;
    for (; x + 4 <= to; x += 4) {
        // Four pixels of each row widened at once, two at a time: eight
        // registers (32-bit x86) hold no more.
        __m128i e = zero, l = zero;
        if constexpr (Enter)
            e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entering + x));
        if constexpr (Leave)
            l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(leaving + x));
        uint32_t* at = prefix + 4 * (x - from);
        moveTwoColumns<Enter, Leave>(sums, x, _mm_unpacklo_epi8(e, zero),
                                     _mm_unpacklo_epi8(l, zero), at, carry);
        moveTwoColumns<Enter, Leave>(sums, x + 2, _mm_unpackhi_epi8(e, zero),
                                     _mm_unpackhi_epi8(l, zero), at + 8, carry);
    }
    for (; x < to; ++x)
        prefixOne(moveColumn<Enter, Leave>(sums, x, Enter ? widenOne(entering + x) : zero,
                                           Leave ? widenOne(leaving + x) : zero),
                  prefix + 4 * (x - from), carry);
    carryInOut = carry;
}

/// updateColumns with 16-bit column sums (windows of at most 257 rows, so
/// that 255 times the rows fits): two columns a vector.
template <bool Enter, bool Leave>
TAVRELLE_SSE2 void updateColumns(Sum16* sums, const uint32_t* entering, const uint32_t* leaving,
                                 int from, int to, uint32_t* prefix, __m128i& carryInOut) {
    const __m128i zero = _mm_setzero_si128();
    __m128i carry = carryInOut;
    int x = from;
    for (; x + 2 <= to; x += 2) {
        __m128i* s = reinterpret_cast<__m128i*>(sums + 4 * x);
        __m128i c = _mm_loadu_si128(s);
        if (Enter)
            c = _mm_add_epi16(
                c, _mm_unpacklo_epi8(
                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(entering + x)), zero));
        if (Leave)
            c = _mm_sub_epi16(
                c, _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(leaving + x)),
                                     zero));
        _mm_storeu_si128(s, c);
        prefixTwo(_mm_unpacklo_epi16(c, zero), _mm_unpackhi_epi16(c, zero), prefix + 4 * (x - from),
                  carry);
    }
    if (x < to) {
        Sum16* s = sums + 4 * x;
        for (int k = 0; k < 4; ++k) {
            const int shift = 8 * k;
            if (Enter)
                s[k] = static_cast<uint16_t>(s[k] + ((entering[x] >> shift) & 0xFF));
            if (Leave)
                s[k] = static_cast<uint16_t>(s[k] - ((leaving[x] >> shift) & 0xFF));
        }
        prefixOne(_mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<__m128i*>(s)), zero),
                  prefix + 4 * (x - from), carry);
    }
    carryInOut = carry;
}

/// Windows of up to kFloatWindowLimit pixels: the float just above 1 / n.
struct FloatDivide : FloatFactors {
    __m128 wholeVector;
    TAVRELLE_SSE2 explicit FloatDivide(void* space)
        : FloatFactors(space), wholeVector(_mm_setzero_ps()) {}
    TAVRELLE_SSE2 void setRows(int rows, const EdgeColumns& edges, int rx, int width) {
        FloatFactors::setRows(rows, edges, rx, width);
        wholeVector = _mm_set1_ps(whole);
    }
    TAVRELLE_SSE2 static __m128i apply(__m128i sums, __m128 factor) {
        return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sums), factor));
    }
    TAVRELLE_SSE2 __m128i wholeMeans(__m128i sums) const { return apply(sums, wholeVector); }
    TAVRELLE_SSE2 __m128i columnMeans(__m128i sums, int x) const {
        return apply(sums, _mm_set1_ps(table[x]));
    }
};

/// Windows of up to kCorrectedWindowLimit pixels: the quotient corrected by
/// one where t * n > S.
struct CorrectedFloatDivide : CorrectedFactors {
    __m128 wholeReciprocalVector, wholeCountVector;
    TAVRELLE_SSE2 explicit CorrectedFloatDivide(void* space)
        : CorrectedFactors(space), wholeReciprocalVector(_mm_setzero_ps()),
          wholeCountVector(_mm_setzero_ps()) {}
    TAVRELLE_SSE2 void setRows(int rows, const EdgeColumns& edges, int rx, int width) {
        CorrectedFactors::setRows(rows, edges, rx, width);
        wholeReciprocalVector = _mm_set1_ps(wholeReciprocal);
        wholeCountVector = _mm_set1_ps(wholeCount);
    }
    TAVRELLE_SSE2 static __m128i apply(__m128i sums, __m128 reciprocal, __m128 count) {
        const __m128 s = _mm_cvtepi32_ps(sums);
        // The truncated quotient (below 2^24) as an integer and as a float.
        const __m128i q = _mm_cvttps_epi32(_mm_mul_ps(s, reciprocal));
        const __m128 over = _mm_cmpgt_ps(_mm_mul_ps(_mm_cvtepi32_ps(q), count), s);
        // over is -1 where the quotient is one too large.
        return _mm_add_epi32(q, _mm_castps_si128(over));
    }
    TAVRELLE_SSE2 __m128i wholeMeans(__m128i sums) const {
        return apply(sums, wholeReciprocalVector, wholeCountVector);
    }
    TAVRELLE_SSE2 __m128i columnMeans(__m128i sums, int x) const {
        return apply(sums, _mm_set1_ps(table[2 * x]), _mm_set1_ps(table[2 * x + 1]));
    }
};

/// Larger windows, in double precision: see kDoubleBias.
struct DoubleDivide : DoubleFactors {
    __m128d wholeVector, wholeOffsetVector;
    TAVRELLE_SSE2 explicit DoubleDivide(void* space)
        : DoubleFactors(space), wholeVector(_mm_setzero_pd()), wholeOffsetVector(_mm_setzero_pd()) {
    }
    TAVRELLE_SSE2 void setRows(int rows, const EdgeColumns& edges, int rx, int width) {
        DoubleFactors::setRows(rows, edges, rx, width);
        wholeVector = _mm_set1_pd(whole);
        wholeOffsetVector = _mm_set1_pd(wholeOffset);
    }
    TAVRELLE_SSE2 static __m128i apply(__m128i sums, __m128d factor, __m128d offset) {
        const __m128i shifted = _mm_xor_si128(sums, _mm_set1_epi32(INT32_MIN));
        const __m128i low =
            _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(shifted), factor), offset));
        const __m128i high = _mm_cvttpd_epi32(_mm_add_pd(
            _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(shifted, 0xEE)), factor), offset));
        return _mm_unpacklo_epi64(low, high);
    }
    TAVRELLE_SSE2 __m128i wholeMeans(__m128i sums) const {
        return apply(sums, wholeVector, wholeOffsetVector);
    }
    TAVRELLE_SSE2 __m128i columnMeans(__m128i sums, int x) const {
        return apply(sums, _mm_set1_pd(factors[x]), _mm_set1_pd(offsets[x]));
    }
};

/// Adds a row to the column sums (the rows above the first window's end).
TAVRELLE_SSE2 void addToSums(uint32_t* sums, const uint32_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        __m128i* s = reinterpret_cast<__m128i*>(sums + 4 * x);
        _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), widenOne(row + x)));
    }
}

TAVRELLE_SSE2 void addToSums(Sum16* sums, const uint32_t* row, int width) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        __m128i* s = reinterpret_cast<__m128i*>(sums + 4 * x);
        _mm_storeu_si128(
            s,
            _mm_add_epi16(_mm_loadu_si128(s),
                          _mm_unpacklo_epi8(
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)), zero)));
    }
    for (; x < width; ++x)
        for (int k = 0; k < 4; ++k)
            sums[4 * x + k] = static_cast<uint16_t>(sums[4 * x + k] + ((row[x] >> (8 * k)) & 0xFF));
}

/// The window sums of a pixel from the prefix: the window sum of pixel x
/// is prefix[x + rx] - prefix[x - rx - 1] (prefix[i]: the sum of columns
/// 0..i, zero left of the image, the row's sum right of it). `low` points
/// at prefix[x - rx - 1], `high` at prefix[x + rx].
TAVRELLE_SSE2 inline __m128i windowSums(const uint32_t* low, const uint32_t* high) {
    return _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(low)));
}

/// Four pixels' means (channels 0..255) packed into bytes.
TAVRELLE_SSE2 inline __m128i packMeans(__m128i a, __m128i b, __m128i c, __m128i d) {
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

/// The vector work of one output row (sweepRow), with column sums of 32 or
/// 16 bits.
template <typename Divide, typename Sum> struct SweptRow : RowParts<Divide, Sum> {
    static constexpr int kGroup = 4;
    static constexpr int kPixels = 1;
    __m128i carry;
    TAVRELLE_SSE2 explicit SweptRow(const RowParts<Divide, Sum>& parts)
        : RowParts<Divide, Sum>(parts), carry(_mm_setzero_si128()) {}
    static void addRow(typename StoredSum<Sum>::type* sums, const uint32_t* row, int width) {
        addToSums(sums, row, width);
    }
    TAVRELLE_SSE2 void sweep(int width, int rx, PrefixWindow& prefix) {
        sweepRow(*this, width, rx, prefix);
    }
    TAVRELLE_SSE2 void update(int from, int to, uint32_t* at) {
        using Update = void (*)(typename StoredSum<Sum>::type*, const uint32_t*, const uint32_t*,
                                int, int, uint32_t*, __m128i&);
        byRowsPresent<Update>(this->entering, this->leaving, updateColumns<true, true>,
                              updateColumns<true, false>, updateColumns<false, true>,
                              updateColumns<false, false>)(this->sums, this->entering,
                                                           this->leaving, from, to, at, carry);
    }
    TAVRELLE_SSE2 void total(uint32_t* at, int entries) {
        for (int k = 0; k < entries; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4 * k), carry);
    }
    /// The means of pixel x, whose window may be clipped; `low` points at
    /// prefix[x - rx - 1], `high` at prefix[x + rx].
    TAVRELLE_SSE2 static __m128i anyMeans(const Divide& d, const RowParts<Divide, Sum>& row,
                                          const uint32_t* low, const uint32_t* high, int x) {
        const __m128i windowSum = windowSums(low, high);
        return x >= row.wholeFrom && x < row.wholeTo ? d.wholeMeans(windowSum)
                                                     : d.columnMeans(windowSum, x);
    }
    /// Output pixels from..to - 1; `low` points at prefix[from - rx - 1].
    TAVRELLE_SSE2 void means(const uint32_t* low, int from, int to) const {
        // Copies, which the compiler keeps in registers: the stores of the
        // output might otherwise overwrite the row's values and factors for
        // all it knows, so it would load them again for every vector.
        const Divide d = this->divide;
        const RowParts<Divide, Sum> row = *this;
        uint32_t* out = row.target;
        const uint32_t* high = low + 4 * (2 * row.rx + 1);
        // Clipped windows while any is left of the whole windows, then four
        // whole windows at a time, then the rest.
        int x = from;
        for (; x + 4 <= to && x < row.wholeFrom; x += 4, low += 16, high += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             packMeans(anyMeans(d, row, low, high, x),
                                       anyMeans(d, row, low + 4, high + 4, x + 1),
                                       anyMeans(d, row, low + 8, high + 8, x + 2),
                                       anyMeans(d, row, low + 12, high + 12, x + 3)));
        const int wholeEnd = std::min(to, row.wholeTo);
        for (; x + 4 <= wholeEnd; x += 4, low += 16, high += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             packMeans(d.wholeMeans(windowSums(low, high)),
                                       d.wholeMeans(windowSums(low + 4, high + 4)),
                                       d.wholeMeans(windowSums(low + 8, high + 8)),
                                       d.wholeMeans(windowSums(low + 12, high + 12))));
        for (; x < to; ++x, low += 4, high += 4) {
            const __m128i m = anyMeans(d, row, low, high, x);
            out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(packMeans(m, m, m, m)));
        }
    }
};

} // namespace

TAVRELLE_SSE2 void boxBlurSse2(RowSource& source, int width, int height, int rx, int ry,
                               uint32_t* out, uint32_t* scratch) {
    switch (blurDivision(width, height, rx, ry)) {
    case BlurDivision::Short: // no 16-bit lanes here
    case BlurDivision::Float:
        blurRowsOf<SweptRow, FloatDivide>(source, width, height, rx, ry, out, scratch);
        break;
    case BlurDivision::Corrected:
        blurRowsOf<SweptRow, CorrectedFloatDivide>(source, width, height, rx, ry, out, scratch);
        break;
    case BlurDivision::Large:
        blurRowsOf<SweptRow, DoubleDivide>(source, width, height, rx, ry, out, scratch);
        break;
    }
}

} // namespace tavrelle
#endif
