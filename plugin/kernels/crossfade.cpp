#include "crossfade.h"

#include "avx512_intrinsics.h"

namespace tavrelle {

void crossFadeRowReference(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p) {
    for (int i = 0; i < count; ++i)
        out[i] = crossFadePixel(a[i], b[i], p);
}

#if TAVRELLE_X86
namespace {

// The SSE2, AVX2 and AVX-512 (F/BW/VL) versions take |b - a| per byte and
// its share d * p / 255 as floor(d * k / 2^16) with k = ceil(p * 2^16 / 255):
// with d * p = 255 q + r (r <= 254), d * k / 2^16 exceeds d * p / 255 by
// d * (k - p * 2^16 / 255) / 2^16 < 255 / 2^16 < 1 / 255 <= (255 - r) / 255,
// so its floor is q. Phase 255 (k would be 2^16) takes the whole
// difference: the output is b (with the transparent cases substituted).

int fadeMultiplier(int p) {
    return (p * 65536 + 254) / 255;
}

/// Keeps a loaded vector in its register: the compiler would otherwise
/// read it from memory again for each use, which doubles the loads of rows
/// that cross cache lines (measured: a frame a third slower).
TAVRELLE_AVX2 inline void keepInRegister(__m256i& v) {
    __asm__("" : "+v"(v));
}
TAVRELLE_AVX512 inline void keepInRegister(__m512i& v) {
    __asm__("" : "+v"(v));
}

/// Four pixels, SSE2. The two transparent cases are the general blend of
/// substituted pixels: where b's alpha is 0, b becomes a's colour with alpha
/// 0; otherwise, where a's alpha is 0, a becomes b's colour with alpha 0.
/// The step |b - a| * p / 255 is then added to a where b > a and taken from
/// it where b < a: truncation toward zero.
template <bool Whole> TAVRELLE_SSE2 inline __m128i fadePixels(__m128i a, __m128i b, __m128i k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i bClear = _mm_cmpeq_epi32(_mm_and_si128(b, alpha), zero);
    const __m128i aClear = _mm_andnot_si128(bClear, _mm_cmpeq_epi32(_mm_and_si128(a, alpha), zero));
    // Where b (a) is clear its alpha is 0 already: only the colour changes.
    const __m128i b2 =
        _mm_xor_si128(b, _mm_and_si128(_mm_xor_si128(a, b), _mm_and_si128(bClear, colour)));
    if (Whole)
        return b2;
    const __m128i a2 =
        _mm_xor_si128(a, _mm_and_si128(_mm_xor_si128(a, b), _mm_and_si128(aClear, colour)));
    const __m128i rising = _mm_subs_epu8(b2, a2);
    const __m128i falling = _mm_subs_epu8(a2, b2);
    const __m128i d = _mm_or_si128(rising, falling); // one of the two is 0
    const __m128i step =
        _mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(d, zero), k),
                         _mm_mulhi_epu16(_mm_unpackhi_epi8(d, zero), k)); // at most d
    return _mm_sub_epi8(_mm_add_epi8(a2, _mm_min_epu8(step, rising)), _mm_min_epu8(step, falling));
}

template <bool Whole>
TAVRELLE_SSE2 void fadeRowSse2(const uint32_t* a, const uint32_t* b, uint32_t* out, int count,
                               int p) {
    const __m128i k = _mm_set1_epi16(static_cast<short>(fadeMultiplier(p)));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fadePixels<Whole>(va, vb, k));
    }
    for (; i < count; ++i)
        out[i] = crossFadePixel(a[i], b[i], p);
}

TAVRELLE_SSE2 void crossFadeRowSse2(const uint32_t* a, const uint32_t* b, uint32_t* out, int count,
                                    int p) {
    if (p == 255)
        fadeRowSse2<true>(a, b, out, count, p);
    else
        fadeRowSse2<false>(a, b, out, count, p);
}

/// Eight pixels, AVX2: as the SSE2 version.
template <bool Whole> TAVRELLE_AVX2 inline __m256i fadePixels(__m256i a, __m256i b, __m256i k) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i bClear = _mm256_cmpeq_epi32(_mm256_and_si256(b, alpha), zero);
    const __m256i b2 = _mm256_blendv_epi8(b, _mm256_and_si256(a, colour), bClear);
    if (Whole)
        return b2;
    const __m256i aClear =
        _mm256_andnot_si256(bClear, _mm256_cmpeq_epi32(_mm256_and_si256(a, alpha), zero));
    const __m256i a2 = _mm256_blendv_epi8(a, _mm256_and_si256(b, colour), aClear);
    const __m256i rising = _mm256_subs_epu8(b2, a2);
    const __m256i falling = _mm256_subs_epu8(a2, b2);
    const __m256i d = _mm256_or_si256(rising, falling);
    const __m256i step = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(d, zero), k),
                                             _mm256_mulhi_epu16(_mm256_unpackhi_epi8(d, zero), k));
    return _mm256_sub_epi8(_mm256_add_epi8(a2, _mm256_min_epu8(step, rising)),
                           _mm256_min_epu8(step, falling));
}

template <bool Whole>
TAVRELLE_AVX2 void fadeRowAvx2(const uint32_t* a, const uint32_t* b, uint32_t* out, int count,
                               int p) {
    const __m256i k = _mm256_set1_epi16(static_cast<short>(fadeMultiplier(p)));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        keepInRegister(va);
        keepInRegister(vb);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), fadePixels<Whole>(va, vb, k));
    }
    if (i < count) {
        const __m256i rest = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i),
                                                _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i va = _mm256_maskload_epi32(reinterpret_cast<const int*>(a + i), rest);
        const __m256i vb = _mm256_maskload_epi32(reinterpret_cast<const int*>(b + i), rest);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), rest, fadePixels<Whole>(va, vb, k));
    }
}

TAVRELLE_AVX2 void crossFadeRowAvx2(const uint32_t* a, const uint32_t* b, uint32_t* out, int count,
                                    int p) {
    if (p == 255)
        fadeRowAvx2<true>(a, b, out, count, p);
    else
        fadeRowAvx2<false>(a, b, out, count, p);
}

/// Eight samples of a row through the column indices `columns`, the first
/// of which is `first`: where all lie within 8 (16) pixels from the first
/// and those pixels within the row, one (two) loads and permutations (the
/// usual cases of scaling, whose steps are at most 1 for an image growing
/// and 2 for one shrinking to half), otherwise a gather.
TAVRELLE_AVX2 inline __m256i samples(const uint32_t* row, int width, __m256i columns, int first) {
    const __m256i local = _mm256_sub_epi32(columns, _mm256_set1_epi32(first));
    // Unsigned local < n: as signed, local ^ MIN < MIN + n.
    const __m256i flipped = _mm256_xor_si256(local, _mm256_set1_epi32(INT32_MIN));
    const uint32_t* from = row + first;
    if (width - first >= 16) {
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_set1_epi32(INT32_MIN + 8), flipped)) ==
            -1)
            return _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), local);
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_set1_epi32(INT32_MIN + 16), flipped)) ==
            -1) {
            const __m256i low = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), local);
            const __m256i high = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8)), local);
            return _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(local, _mm256_set1_epi32(7)));
        }
    }
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), columns, 4);
}

template <bool Whole>
TAVRELLE_AVX2 void fadeSampledAvx2(const uint32_t* a, const int32_t* aColumns, const uint32_t* b,
                                   const int32_t* bColumns, int width, uint32_t* out, int count,
                                   int p) {
    const __m256i k = _mm256_set1_epi16(static_cast<short>(fadeMultiplier(p)));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i va =
            samples(a, width, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aColumns + i)),
                    aColumns[i]);
        const __m256i vb =
            samples(b, width, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bColumns + i)),
                    bColumns[i]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), fadePixels<Whole>(va, vb, k));
    }
    for (; i < count; ++i)
        out[i] = crossFadePixel(a[aColumns[i]], b[bColumns[i]], p);
}

TAVRELLE_AVX2 void crossFadeSampledAvx2(const uint32_t* a, const int32_t* aColumns,
                                        const uint32_t* b, const int32_t* bColumns, int width,
                                        uint32_t* out, int count, int p) {
    if (p == 255)
        fadeSampledAvx2<true>(a, aColumns, b, bColumns, width, out, count, p);
    else
        fadeSampledAvx2<false>(a, aColumns, b, bColumns, width, out, count, p);
}

/// Sixteen pixels, AVX-512 F/BW/VL: as the SSE2 version, with masks.
template <bool Whole> TAVRELLE_AVX512 inline __m512i fadePixels(__m512i a, __m512i b, __m512i k) {
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
    const __mmask16 bClear = _mm512_testn_epi32_mask(b, alpha);
    const __m512i b2 = _mm512_mask_and_epi32(b, bClear, a, colour);
    if (Whole)
        return b2;
    const __mmask16 aClear =
        _mm512_mask_testn_epi32_mask(static_cast<__mmask16>(~bClear), a, alpha);
    const __m512i a2 = _mm512_mask_and_epi32(a, aClear, b, colour);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i falling = _mm512_subs_epu8(a2, b2);
    const __m512i d = _mm512_or_si512(_mm512_subs_epu8(b2, a2), falling);
    const __m512i step = _mm512_packus_epi16(_mm512_mulhi_epu16(_mm512_unpacklo_epi8(d, zero), k),
                                             _mm512_mulhi_epu16(_mm512_unpackhi_epi8(d, zero), k));
    return _mm512_mask_sub_epi8(_mm512_add_epi8(a2, step), _mm512_test_epi8_mask(falling, falling),
                                a2, step);
}

template <bool Whole>
TAVRELLE_AVX512 void fadeRowAvx512(const uint32_t* a, const uint32_t* b, uint32_t* out, int count,
                                   int p) {
    const __m512i k = _mm512_set1_epi16(static_cast<short>(fadeMultiplier(p)));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m512i va = _mm512_loadu_si512(a + i), vb = _mm512_loadu_si512(b + i);
        keepInRegister(va);
        keepInRegister(vb);
        _mm512_storeu_si512(out + i, fadePixels<Whole>(va, vb, k));
    }
    if (i < count) {
        const __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1);
        const __m512i va = _mm512_maskz_loadu_epi32(rest, a + i);
        const __m512i vb = _mm512_maskz_loadu_epi32(rest, b + i);
        _mm512_mask_storeu_epi32(out + i, rest, fadePixels<Whole>(va, vb, k));
    }
}

TAVRELLE_AVX512 void crossFadeRowAvx512(const uint32_t* a, const uint32_t* b, uint32_t* out,
                                        int count, int p) {
    if (p == 255)
        fadeRowAvx512<true>(a, b, out, count, p);
    else
        fadeRowAvx512<false>(a, b, out, count, p);
}

/// Sixteen samples of a row through the column indices `columns`, the
/// first of which is `first`: where all lie within 32 pixels from the
/// first, two loads and a permutation (the usual case of scaling, whose
/// steps are at most 2), otherwise a gather.
TAVRELLE_AVX512 inline __m512i samples(const uint32_t* row, int width, __m512i columns, int first,
                                       __mmask16 lanes) {
    const __m512i local = _mm512_sub_epi32(columns, _mm512_set1_epi32(first));
    const __mmask16 near = _mm512_cmplt_epu32_mask(local, _mm512_set1_epi32(32));
    if (static_cast<__mmask16>(near | ~lanes) == 0xFFFF) {
        // Only pixels of the row: width - first >= 1. Loads without masks
        // where the row allows.
        const int left = width - first;
        const uint32_t* from = row + first;
        if (left >= 32)
            return _mm512_permutex2var_epi32(_mm512_loadu_si512(from), local,
                                             _mm512_loadu_si512(from + 16));
        const __mmask16 low = left >= 16 ? 0xFFFF : static_cast<__mmask16>((1u << left) - 1);
        const __m512i high =
            left <= 16 ? _mm512_setzero_si512()
                       : _mm512_maskz_loadu_epi32(
                             left >= 32 ? 0xFFFF : static_cast<__mmask16>((1u << (left - 16)) - 1),
                             from + 16);
        return _mm512_permutex2var_epi32(_mm512_maskz_loadu_epi32(low, from), local, high);
    }
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, columns, row, 4);
}

/// Sixteen samples of each row from i on (fewer at the end: `lanes`).
/// Sixteen samples of each row from i on: all sixteen (Full), or the
/// count - i left (`lanes`). Full vectors are loaded and stored without
/// masks, which some processors (AMD Zen 4 and 5) take much longer over.
template <bool Full> struct SampledPixels {
    __m512i a, b;
    __mmask16 lanes;
    TAVRELLE_AVX512 SampledPixels(const uint32_t* rowA, const int32_t* aColumns,
                                  const uint32_t* rowB, const int32_t* bColumns, int width, int i,
                                  int count)
        : lanes(Full ? static_cast<__mmask16>(0xFFFF)
                     : static_cast<__mmask16>((1u << (count - i)) - 1)) {
        a = samples(rowA, width, columns(aColumns + i), aColumns[i], lanes);
        b = samples(rowB, width, columns(bColumns + i), bColumns[i], lanes);
    }
    TAVRELLE_AVX512 __m512i columns(const int32_t* from) const {
        return Full ? _mm512_loadu_si512(from) : _mm512_maskz_loadu_epi32(lanes, from);
    }
    TAVRELLE_AVX512 void store(uint32_t* out, __m512i pixels) const {
        if (Full)
            _mm512_storeu_si512(out, pixels);
        else
            _mm512_mask_storeu_epi32(out, lanes, pixels);
    }
};

template <bool Whole>
TAVRELLE_AVX512 void fadeSampledAvx512(const uint32_t* a, const int32_t* aColumns,
                                       const uint32_t* b, const int32_t* bColumns, int width,
                                       uint32_t* out, int count, int p) {
    const __m512i k = _mm512_set1_epi16(static_cast<short>(fadeMultiplier(p)));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const SampledPixels<true> s(a, aColumns, b, bColumns, width, i, count);
        s.store(out + i, fadePixels<Whole>(s.a, s.b, k));
    }
    if (i < count) {
        const SampledPixels<false> s(a, aColumns, b, bColumns, width, i, count);
        s.store(out + i, fadePixels<Whole>(s.a, s.b, k));
    }
}

TAVRELLE_AVX512 void crossFadeSampledAvx512(const uint32_t* a, const int32_t* aColumns,
                                            const uint32_t* b, const int32_t* bColumns, int width,
                                            uint32_t* out, int count, int p) {
    if (p == 255)
        fadeSampledAvx512<true>(a, aColumns, b, bColumns, width, out, count, p);
    else
        fadeSampledAvx512<false>(a, aColumns, b, bColumns, width, out, count, p);
}

// With VBMI the step is looked up instead: d * p / 255 for d = 0..255
// (d * p <= 65025), one byte each, in four 64-byte tables, which two byte
// permutations read.

/// The tables of one phase.
struct FadeTable {
    __m512i part[4];
};

TAVRELLE_AVX512 inline __m512i fadeQuotients(__m512i d, __m512i phase) {
    // (t * 32897) >> 23 == t / 255 for t = d * p in 0..65025.
    const __m512i product = _mm512_mullo_epi16(d, phase);
    return _mm512_srli_epi16(_mm512_mulhi_epu16(product, _mm512_set1_epi16(-32639)), 7);
}

TAVRELLE_AVX512 inline FadeTable fadeTable(int p) {
    alignas(64) static const uint16_t kIota[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                   11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                   22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    const __m512i iota = _mm512_load_si512(kIota);
    const __m512i phase = _mm512_set1_epi16(static_cast<short>(p));
    // The byte pack works within 128-bit lanes; this puts its 8-byte
    // groups back in order.
    const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    FadeTable table;
    for (int k = 0; k < 4; ++k) {
        const __m512i low = _mm512_add_epi16(iota, _mm512_set1_epi16(static_cast<short>(64 * k)));
        const __m512i high = _mm512_add_epi16(low, _mm512_set1_epi16(32));
        const __m512i packed =
            _mm512_packus_epi16(fadeQuotients(low, phase), fadeQuotients(high, phase));
        table.part[k] = _mm512_maskz_permutexvar_epi64(0xFF, order, packed);
    }
    return table;
}

/// Sixteen pixels, byte-wise: |b - a| * p / 255 from the table, added to a
/// where b >= a and subtracted where b < a (truncation toward zero).
TAVRELLE_AVX512_VBMI inline __m512i fadePixels(__m512i a, __m512i b, const FadeTable& table) {
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
    // The transparent cases as substituted pixels, as in the SSE2 version.
    const __mmask16 bClear = _mm512_testn_epi32_mask(b, alpha);
    const __mmask16 aClear =
        _mm512_mask_testn_epi32_mask(static_cast<__mmask16>(~bClear), a, alpha);
    const __m512i b2 = _mm512_mask_and_epi32(b, bClear, a, colour);
    const __m512i a2 = _mm512_mask_and_epi32(a, aClear, b, colour);
    const __m512i rising = _mm512_subs_epu8(b2, a2);
    const __m512i falling = _mm512_subs_epu8(a2, b2);
    const __m512i distance = _mm512_or_si512(rising, falling); // |b - a|, one of the two is 0
    const __m512i low = _mm512_permutex2var_epi8(table.part[0], distance, table.part[1]);
    const __m512i high = _mm512_permutex2var_epi8(table.part[2], distance, table.part[3]);
    const __m512i step = _mm512_mask_blend_epi8(_mm512_movepi8_mask(distance), low, high);
    return _mm512_mask_sub_epi8(_mm512_add_epi8(a2, step), _mm512_test_epi8_mask(falling, falling),
                                a2, step);
}

TAVRELLE_AVX512_VBMI void crossFadeRowAvx512Vbmi(const uint32_t* a, const uint32_t* b,
                                                 uint32_t* out, int count, int p) {
    const FadeTable table = fadeTable(p);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i va = _mm512_loadu_si512(a + i);
        const __m512i vb = _mm512_loadu_si512(b + i);
        _mm512_storeu_si512(out + i, fadePixels(va, vb, table));
    }
    if (i < count) {
        const __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1);
        const __m512i va = _mm512_maskz_loadu_epi32(rest, a + i);
        const __m512i vb = _mm512_maskz_loadu_epi32(rest, b + i);
        _mm512_mask_storeu_epi32(out + i, rest, fadePixels(va, vb, table));
    }
}

TAVRELLE_AVX512_VBMI void crossFadeSampledAvx512Vbmi(const uint32_t* a, const int32_t* aColumns,
                                                     const uint32_t* b, const int32_t* bColumns,
                                                     int width, uint32_t* out, int count, int p) {
    const FadeTable table = fadeTable(p);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const SampledPixels<true> s(a, aColumns, b, bColumns, width, i, count);
        s.store(out + i, fadePixels(s.a, s.b, table));
    }
    if (i < count) {
        const SampledPixels<false> s(a, aColumns, b, bColumns, width, i, count);
        s.store(out + i, fadePixels(s.a, s.b, table));
    }
}

/// SSE2: the samples of a stretch of the row gathered one by one, then
/// faded by the SSE2 row version.
void crossFadeSampledInParts(const uint32_t* a, const int32_t* aColumns, const uint32_t* b,
                             const int32_t* bColumns, int, uint32_t* out, int count, int p) {
    constexpr int kPart = 256;
    uint32_t aSamples[kPart], bSamples[kPart];
    for (int start = 0; start < count; start += kPart) {
        const int n = count - start < kPart ? count - start : kPart;
        for (int j = 0; j < n; ++j) {
            aSamples[j] = a[aColumns[start + j]];
            bSamples[j] = b[bColumns[start + j]];
        }
        crossFadeRowSse2(aSamples, bSamples, out + start, n, p);
    }
}

} // namespace
#endif

void crossFadeSampledReference(const uint32_t* a, const int32_t* aColumns, const uint32_t* b,
                               const int32_t* bColumns, int, uint32_t* out, int count, int p) {
    for (int j = 0; j < count; ++j)
        out[j] = crossFadePixel(a[aColumns[j]], b[bColumns[j]], p);
}

CrossFadeSampledFunction crossFadeSampledFor(CpuFeatures features) {
#if TAVRELLE_X86
    if (hasFeatures(features, kAvx512VbmiCode))
        return crossFadeSampledAvx512Vbmi;
    if (hasFeatures(features, kAvx512Code))
        return crossFadeSampledAvx512;
    if (hasFeatures(features, kAvx2Code))
        return crossFadeSampledAvx2;
    if (hasFeatures(features, kSse2Code))
        return crossFadeSampledInParts;
#else
    (void)features;
#endif
    return crossFadeSampledReference;
}

void crossFadeSampled(const uint32_t* a, const int32_t* aColumns, const uint32_t* b,
                      const int32_t* bColumns, int width, uint32_t* out, int count, int p) {
    static const CrossFadeSampledFunction best = crossFadeSampledFor(cpuFeatures());
    best(a, aColumns, b, bColumns, width, out, count, p);
}

CrossFadeRowFunction crossFadeRowFor(CpuFeatures features) {
#if TAVRELLE_X86
    if (hasFeatures(features, kAvx512VbmiCode))
        return crossFadeRowAvx512Vbmi;
    if (hasFeatures(features, kAvx512Code))
        return crossFadeRowAvx512;
    if (hasFeatures(features, kAvx2Code))
        return crossFadeRowAvx2;
    if (hasFeatures(features, kSse2Code))
        return crossFadeRowSse2;
#else
    (void)features;
#endif
    return crossFadeRowReference;
}

void crossFadeRow(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p) {
    static const CrossFadeRowFunction best = crossFadeRowFor(cpuFeatures());
    best(a, b, out, count, p);
}

} // namespace tavrelle
