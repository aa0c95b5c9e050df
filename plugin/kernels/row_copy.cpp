#include "row_copy.h"

#include "avx512_intrinsics.h"

#include <cstring>

namespace tavrelle {

void copyRowReference(const uint32_t* source, uint32_t* out, int count, const uint32_t*) {
    if (count > 0)
        std::memcpy(out, source, sizeof(uint32_t) * static_cast<size_t>(count));
}

#if TAVRELLE_X86
namespace {

// Each version copies a first vector as it lies, then continues from the
// next vector boundary of `out` (stores that never straddle two cache
// lines), one fetch of `upcoming` for each cache line's worth of pixels,
// and ends with a vector that finishes at the last pixel, overlapping the
// one before it. Stretches shorter than a vector go to memcpy.

constexpr int kLinePixels = 64 / sizeof(uint32_t);

/// Pixels from `out` to its next `bytes` boundary (0 when on one).
inline int toBoundary(const uint32_t* out, unsigned bytes) {
    const auto address = reinterpret_cast<uintptr_t>(out);
    return static_cast<int>(((bytes - address % bytes) % bytes) / sizeof(uint32_t));
}

TAVRELLE_SSE2 inline __m128i load(const uint32_t* p, __m128i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
TAVRELLE_SSE2 inline void store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
TAVRELLE_AVX2 inline __m256i load(const uint32_t* p, __m256i) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
TAVRELLE_AVX2 inline void store(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
TAVRELLE_AVX512 inline __m512i load(const uint32_t* p, __m512i) {
    return _mm512_loadu_si512(p);
}
TAVRELLE_AVX512 inline void store(uint32_t* p, __m512i v) {
    _mm512_storeu_si512(p, v);
}

// The loop of each version, for its vector type V.
#define TAVRELLE_COPY_ROW(V)                                                                       \
    constexpr int n = sizeof(V) / sizeof(uint32_t);                                                \
    if (count < n)                                                                                 \
        return copyRowReference(source, out, count, upcoming);                                     \
    const V kind{};                                                                                \
    store(out, load(source, kind));                                                                \
    int i = toBoundary(out, sizeof(V));                                                            \
    for (; i + kLinePixels <= count; i += kLinePixels) {                                           \
        fetchLine(upcoming, i);                                                                    \
        V line[kLinePixels / n];                                                                   \
        for (int k = 0; k < kLinePixels / n; ++k)                                                  \
            line[k] = load(source + i + k * n, kind);                                              \
        for (int k = 0; k < kLinePixels / n; ++k)                                                  \
            store(out + i + k * n, line[k]);                                                       \
    }                                                                                              \
    for (; i + n <= count; i += n)                                                                 \
        store(out + i, load(source + i, kind));                                                    \
    store(out + count - n, load(source + count - n, kind))

TAVRELLE_SSE2 void copyRowSse2(const uint32_t* source, uint32_t* out, int count,
                               const uint32_t* upcoming) {
    TAVRELLE_COPY_ROW(__m128i);
}

TAVRELLE_AVX2 void copyRowAvx2(const uint32_t* source, uint32_t* out, int count,
                               const uint32_t* upcoming) {
    TAVRELLE_COPY_ROW(__m256i);
}

TAVRELLE_AVX512 void copyRowAvx512(const uint32_t* source, uint32_t* out, int count,
                                   const uint32_t* upcoming) {
    TAVRELLE_COPY_ROW(__m512i);
}

#undef TAVRELLE_COPY_ROW

} // namespace
#endif

CopyRowFunction copyRowFor(CpuFeatures features) {
#if TAVRELLE_X86
    if (hasFeatures(features, kAvx512Code))
        return copyRowAvx512;
    if (hasFeatures(features, kAvx2Code))
        return copyRowAvx2;
    if (hasFeatures(features, kSse2Code))
        return copyRowSse2;
#else
    (void)features;
#endif
    return copyRowReference;
}

void copyRow(const uint32_t* source, uint32_t* out, int count, const uint32_t* upcoming) {
    static const CopyRowFunction best = copyRowFor(cpuFeatures());
    best(source, out, count, upcoming);
}

} // namespace tavrelle
