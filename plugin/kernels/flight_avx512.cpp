// The AVX-512 flight rebuild: every pixel's target and weight computed
// sixteen at a time from per-frame tables, then the blends in pixel order.
#include "flight_paths.h"

#include "avx512_intrinsics.h"

#if TAVRELLE_X86
#include <algorithm>

namespace tavrelle {
namespace {

/// Per-frame values that depend on one byte of a rule entry only.
struct FrameTables {
    /// By threshold T: t = max(base - T, 0) in the low half, the weight
    /// t * 255 / (256 - T) (0..254) in the high half.
    alignas(64) int32_t steps[256];
    /// By direction: the cosine in the low half, the sine in the high half
    /// (both -1024..1024).
    alignas(64) int32_t turns[256];
    /// By weight w: the byte pairs (255 - w, w) for four channels.
    alignas(64) uint64_t weightPairs[256];
};

void fillFrameTables(FrameTables& tables, const FlightFrame& frame) {
    const int base = frame.gather ? 255 - frame.phase : frame.phase;
    for (int threshold = 0; threshold < 256; ++threshold) {
        const int t = std::max(base - threshold, 0);
        const int weight = t * 255 / (256 - threshold);
        tables.steps[threshold] = t | weight << 16;
    }
    for (int a = 0; a < 256; ++a)
        tables.turns[a] =
            static_cast<int32_t>((static_cast<uint32_t>(frame.tables->cosine[a]) & 0xFFFF) |
                                 static_cast<uint32_t>(frame.tables->sine[a]) << 16);
    for (int w = 0; w < 256; ++w)
        tables.weightPairs[w] = 0x0001000100010001ull * static_cast<uint64_t>((255 - w) | w << 8);
}

/// Sixteen pixels' targets from their rule entries: the displacement, the
/// weight, and which targets lie inside the image.
struct Targets {
    __m512i dx, dy, weight;
    __mmask16 inside;
};

TAVRELLE_AVX512 inline Targets targetsOf(__m512i entry, int x, int y, int width, int height,
                                         const FrameTables& tables) {
    alignas(64) static const int32_t kIota[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                  8, 9, 10, 11, 12, 13, 14, 15};
    const __m512i bytes = _mm512_set1_epi32(0xFF);
    const __m512i threshold = _mm512_and_si512(_mm512_srli_epi32(entry, 16), bytes);
    const __m512i direction = _mm512_and_si512(entry, bytes);
    const __m512i distance = _mm512_and_si512(_mm512_srli_epi32(entry, 8), bytes);
    const __m512i step = _mm512_i32gather_epi32(threshold, tables.steps, 4);
    const __m512i turn = _mm512_i32gather_epi32(direction, tables.turns, 4);
    // D * t (0..65025): both in the low 16 bits, the high halves 0.
    const __m512i reach =
        _mm512_madd_epi16(distance, _mm512_and_si512(step, _mm512_set1_epi32(0xFFFF)));
    const __m512i cosine = _mm512_srai_epi32(_mm512_slli_epi32(turn, 16), 16);
    const __m512i sine = _mm512_srai_epi32(turn, 16);
    // |table * D * t| < 2^27; the arithmetic shift is the floor division.
    Targets targets;
    targets.dx = _mm512_srai_epi32(_mm512_mullo_epi32(cosine, reach), 19);
    targets.dy = _mm512_srai_epi32(_mm512_mullo_epi32(sine, reach), 19);
    const __m512i tx = _mm512_add_epi32(
        _mm512_add_epi32(_mm512_load_si512(kIota), _mm512_set1_epi32(x)), targets.dx);
    const __m512i ty = _mm512_add_epi32(_mm512_set1_epi32(y), targets.dy);
    targets.inside = _mm512_cmplt_epu32_mask(tx, _mm512_set1_epi32(width)) &
                     _mm512_cmplt_epu32_mask(ty, _mm512_set1_epi32(height));
    targets.weight = _mm512_srli_epi32(step, 16);
    return targets;
}

TAVRELLE_AVX512 inline __mmask16 lanesFrom(int x, int width) {
    return width - x >= 16 ? static_cast<__mmask16>(0xFFFF)
                           : static_cast<__mmask16>((1u << (width - x)) - 1);
}

/// Targets (as distances from the source pixel, or kFlightSkipped) and
/// weights of one row's pixels.
TAVRELLE_AVX512 void rowTargets(const uint32_t* rule, int y, int width, int height,
                                const FrameTables& tables, int32_t* distances, uint32_t* weights) {
    for (int x = 0; x < width; x += 16) {
        const __mmask16 lanes = lanesFrom(x, width);
        const Targets t =
            targetsOf(_mm512_maskz_loadu_epi32(lanes, rule + x), x, y, width, height, tables);
        // For a target inside, |dy * width + dx| < width * height < 2^31.
        const __m512i offset =
            _mm512_add_epi32(_mm512_mullo_epi32(t.dy, _mm512_set1_epi32(width)), t.dx);
        _mm512_mask_storeu_epi32(
            distances + x, lanes,
            _mm512_mask_mov_epi32(_mm512_set1_epi32(kFlightSkipped), t.inside, offset));
        _mm512_mask_storeu_epi32(weights + x, lanes, t.weight);
    }
}

/// (s * (255 - w) + o * w) / 255 per channel: the bytes of s and o paired,
/// moved to -128..127, multiplied by (255 - w, w) and summed to
/// v - 255 * 128 (v <= 65025), then v / 255 == (v * 32897) >> 23.
TAVRELLE_AVX512 inline uint32_t blendPixel(uint32_t s, uint32_t o, const uint64_t* weightPair) {
    const __m128i pairs = _mm_xor_si128(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s)),
                                                          _mm_cvtsi32_si128(static_cast<int>(o))),
                                        _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weightPair));
    const __m128i sum = _mm_add_epi16(_mm_maddubs_epi16(weights, pairs), _mm_set1_epi16(32640));
    const __m128i quotient = _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(-32639)), 7);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(quotient, quotient)));
}

/// Blends every moving pixel into its target, row by row.
TAVRELLE_AVX512 void blendRows(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                               uint32_t* scratch) {
    const int w = frame.width, h = frame.height;
    auto* distances = reinterpret_cast<int32_t*>(scratch);
    uint32_t* weights = scratch + w;
    int copied = 0; // background rows copied into the work image so far
    for (int yy = 0; yy < h; ++yy) {
        copyFlightBackgroundAhead(frame, work, yy, &copied);
        uint32_t* row = work + static_cast<size_t>(yy) * w;
        rowTargets(frame.rule + static_cast<size_t>(yy) * w, yy, w, h, tables, distances, weights);
        const uint32_t* moving = frame.moving->row(yy);
        // The targets' lines are asked for this many pixels ahead.
        constexpr int kAhead = 64;
        for (int xx = 0; xx < std::min(kAhead, w); ++xx)
            if (distances[xx] != kFlightSkipped)
                __builtin_prefetch(row + xx + distances[xx], 1, 3);
        for (int xx = 0; xx < w; ++xx) {
            const int ahead = xx + kAhead;
            if (ahead < w && distances[ahead] != kFlightSkipped)
                __builtin_prefetch(row + ahead + distances[ahead], 1, 3);
            if (distances[xx] == kFlightSkipped)
                continue;
            uint32_t& target = row[xx + distances[xx]];
            target = blendPixel(moving[xx], target, &tables.weightPairs[weights[xx]]);
        }
    }
}

} // namespace

TAVRELLE_AVX512 void rebuildFlightAvx512(const FlightFrame& frame, uint32_t* work,
                                         uint32_t* scratch) {
    FrameTables tables;
    fillFrameTables(tables, frame);
    blendRows(frame, tables, work, scratch);
}

} // namespace tavrelle
#endif
