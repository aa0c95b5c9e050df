#include "crossfade.h"

#include "cpu.h"

#include <immintrin.h>

namespace tavrelle {

void crossFadeRowReference(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p) {
    for (int i = 0; i < count; ++i)
        out[i] = crossFadePixel(a[i], b[i], p);
}

namespace {

/// Half of a fade: eight 16-bit channels av + trunc((bv - av) * p / 255).
TAVRELLE_SSE2 inline __m128i fadeChannels(__m128i av, __m128i bv, __m128i p) {
    const __m128i d = _mm_sub_epi16(bv, av);    // -255..255
    const __m128i sign = _mm_srai_epi16(d, 15); // 0 or -1
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(d, sign), sign);
    const __m128i product = _mm_mullo_epi16(magnitude, p); // 0..65025, unsigned
    // t / 255 == (t * 32897) >> 23 for every t in 0..65535.
    const __m128i quotient = _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(-32639)), 7);
    return _mm_add_epi16(av, _mm_sub_epi16(_mm_xor_si128(quotient, sign), sign));
}

/// Four pixels. The two transparent cases are the general blend of
/// substituted pixels: where b's alpha is 0, b becomes a's colour with alpha
/// 0; otherwise, where a's alpha is 0, a becomes b's colour with alpha 0.
TAVRELLE_SSE2 inline __m128i fadePixels(__m128i a, __m128i b, __m128i p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i bClear = _mm_cmpeq_epi32(_mm_and_si128(b, alpha), zero);
    const __m128i aClear = _mm_andnot_si128(bClear, _mm_cmpeq_epi32(_mm_and_si128(a, alpha), zero));
    const __m128i b2 =
        _mm_or_si128(_mm_andnot_si128(bClear, b), _mm_and_si128(bClear, _mm_and_si128(a, colour)));
    const __m128i a2 =
        _mm_or_si128(_mm_andnot_si128(aClear, a), _mm_and_si128(aClear, _mm_and_si128(b, colour)));
    const __m128i low = fadeChannels(_mm_unpacklo_epi8(a2, zero), _mm_unpacklo_epi8(b2, zero), p);
    const __m128i high = fadeChannels(_mm_unpackhi_epi8(a2, zero), _mm_unpackhi_epi8(b2, zero), p);
    return _mm_packus_epi16(low, high);
}

__attribute__((target("avx2"))) inline __m256i fadeChannels(__m256i av, __m256i bv, __m256i p) {
    const __m256i d = _mm256_sub_epi16(bv, av);
    const __m256i sign = _mm256_srai_epi16(d, 15);
    const __m256i magnitude = _mm256_sub_epi16(_mm256_xor_si256(d, sign), sign);
    const __m256i product = _mm256_mullo_epi16(magnitude, p);
    const __m256i quotient =
        _mm256_srli_epi16(_mm256_mulhi_epu16(product, _mm256_set1_epi16(-32639)), 7);
    return _mm256_add_epi16(av, _mm256_sub_epi16(_mm256_xor_si256(quotient, sign), sign));
}

__attribute__((target("avx2"))) void crossFadeRowAvx2(const uint32_t* a, const uint32_t* b,
                                                      uint32_t* out, int count, int p) {
    const __m256i phase = _mm256_set1_epi16(static_cast<short>(p));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i bClear = _mm256_cmpeq_epi32(_mm256_and_si256(vb, alpha), zero);
        const __m256i aClear =
            _mm256_andnot_si256(bClear, _mm256_cmpeq_epi32(_mm256_and_si256(va, alpha), zero));
        const __m256i b2 = _mm256_blendv_epi8(vb, _mm256_and_si256(va, colour), bClear);
        const __m256i a2 = _mm256_blendv_epi8(va, _mm256_and_si256(vb, colour), aClear);
        const __m256i low =
            fadeChannels(_mm256_unpacklo_epi8(a2, zero), _mm256_unpacklo_epi8(b2, zero), phase);
        const __m256i high =
            fadeChannels(_mm256_unpackhi_epi8(a2, zero), _mm256_unpackhi_epi8(b2, zero), phase);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
    }
    crossFadeRowSse2(a + i, b + i, out + i, count - i, p);
}

} // namespace

TAVRELLE_SSE2 void crossFadeRowSse2(const uint32_t* a, const uint32_t* b, uint32_t* out, int count,
                                    int p) {
    const __m128i phase = _mm_set1_epi16(static_cast<short>(p));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fadePixels(va, vb, phase));
    }
    for (; i < count; ++i)
        out[i] = crossFadePixel(a[i], b[i], p);
}

void crossFadeRowWide(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p) {
    crossFadeRowAvx2(a, b, out, count, p);
}

void crossFadeRow(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p) {
    // 2: AVX2, 1: SSE2, 0: neither (a 32-bit processor may lack SSE2).
    static const int vector = hasAvx2() ? 2 : hasSse2() ? 1 : 0;
    if (vector == 2)
        crossFadeRowAvx2(a, b, out, count, p);
    else if (vector == 1)
        crossFadeRowSse2(a, b, out, count, p);
    else
        crossFadeRowReference(a, b, out, count, p);
}

} // namespace tavrelle
