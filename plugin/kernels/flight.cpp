#include "flight.h"

#include "flight_blend.h"
#include "flight_paths.h"

#include "../float_precision.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if TAVRELLE_X86
#include <immintrin.h>
#endif

namespace tavrelle {

void fillFlightTables(FlightTables& tables) {
    // In single precision, cos(angle) * 1024 of direction 255 rounds up to 1024.
    const DoublePrecisionScope precision;
    for (int i = 0; i < 256; ++i) {
        // 6.28318, not 2 pi: direction 255 lies just short of a full turn.
        const double angle = (i * 6.28318) / 255;
        tables.cosine[i] = static_cast<int32_t>(std::cos(angle) * 1024);
        tables.sine[i] = static_cast<int32_t>(std::sin(angle) * 1024);
    }
}

uint32_t hsbRuleEntry(uint32_t pixel) {
    const int b = static_cast<int>(pixel & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const uint32_t alpha = pixel >> 24;
    const int max = std::max(r, std::max(g, b));
    const int min = std::min(r, std::min(g, b));
    const int delta = max - min;
    int hue; // degrees, 0..359
    if (delta == 0)
        hue = 0;
    else if (g == max)
        hue = 60 * (b - r) / delta + 120;
    else if (b == max)
        hue = 60 * (r - g) / delta + 240;
    else if (g >= b)
        hue = 60 * (g - b) / delta;
    else
        hue = 60 * (g - b) / delta + 360;
    const int saturation = max == 0 ? 0 : delta * 255 / max;
    const uint32_t direction = static_cast<uint32_t>(hue * 255 / 360);
    const uint32_t distance = static_cast<uint32_t>(std::min(2 * saturation, 255));
    const uint32_t threshold = static_cast<uint32_t>(255 - max);
    return direction | distance << 8 | threshold << 16 | alpha << 24;
}

namespace {

void copyFlightBackground(const FlightFrame& frame, uint32_t* work) {
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(work + static_cast<size_t>(y) * frame.width, frame.background->row(y),
                    sizeof(uint32_t) * frame.width);
}

} // namespace

namespace {

/// Rows a pixel can move down at the frame's phase: |sine| * D * t is at
/// most 1024 * 255 * base, and the shift floors it (127 rows at most,
/// fewer early in a scatter or late in a gather).
int64_t reachDown(const FlightFrame& frame) {
    return (1024 * 255 * static_cast<int64_t>(std::max(flightBase(frame), 0))) >> 19;
}

/// Rows a pixel can move up: the same bound rounded up, as the shift floors
/// a move up toward minus infinity (128 at most; the tables' sines, 1023 at
/// most in size, move a pixel 127 rows).
int64_t reachUp(const FlightFrame& frame) {
    return (1024 * 255 * static_cast<int64_t>(std::max(flightBase(frame), 0)) + (1 << 19) - 1) >>
           19;
}

} // namespace

int flightFinishedRows(const FlightFrame& frame, int rows) {
    if (rows >= frame.height)
        return frame.height;
    return static_cast<int>(std::max<int64_t>(rows - reachUp(frame), 0));
}

int flightRowsToFinish(const FlightFrame& frame, int finished) {
    if (finished <= 0)
        return 0;
    return static_cast<int>(std::min<int64_t>(finished + reachUp(frame), frame.height));
}

int flightBackgroundRows(const FlightFrame& frame, int rows) {
    if (rows <= 0)
        return 0;
    return static_cast<int>(std::min<int64_t>(rows + reachDown(frame), frame.height));
}

void copyFlightBackgroundAhead(const FlightFrame& frame, uint32_t* work, int y, int* copied) {
    for (const int last = flightBackgroundRows(frame, y + 1); *copied < last; ++*copied)
        std::memcpy(work + static_cast<size_t>(*copied) * frame.width,
                    frame.background->row(*copied), sizeof(uint32_t) * frame.width);
}

void rebuildFlightReference(const FlightFrame& frame, uint32_t* work) {
    const int w = frame.width, h = frame.height;
    copyFlightBackground(frame, work);
    for (int yy = 0; yy < h; ++yy) {
        const uint32_t* moving = frame.moving->row(yy);
        const uint32_t* rule = frame.rule + static_cast<size_t>(yy) * w;
        for (int xx = 0; xx < w; ++xx) {
            const uint32_t s = moving[xx];
            const uint32_t entry = rule[xx];
            const int a = static_cast<int>(entry & 0xFF);
            const int d = static_cast<int>((entry >> 8) & 0xFF);
            const int threshold = static_cast<int>((entry >> 16) & 0xFF);
            const int t = frame.gather ? 255 - threshold - frame.phase : frame.phase - threshold;
            int64_t target = static_cast<int64_t>(yy) * w + xx;
            int weight = 0;
            if (t >= 0) {
                target = flightTarget(xx, yy, flightOffset(frame.tables->cosine[a], d, t),
                                      flightOffset(frame.tables->sine[a], d, t), w, h);
                if (target < 0)
                    continue;
                weight = (t * 255) / (256 - threshold);
            }
            uint32_t& o = work[target];
            uint32_t blended = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t sv = (s >> shift) & 0xFF;
                const uint32_t wv = (o >> shift) & 0xFF;
                blended |= ((sv * (255 - weight) + wv * weight) / 255) << shift;
            }
            o = blended;
        }
    }
}

namespace {

/// Reciprocals of the weight divisors 256 - T (1..256): for every
/// x = t * 255 <= 65025, (x * m) >> 32 with m = floor(2^32 / d) + 1 is
/// x / d exactly, since x * (m - 2^32 / d) / 2^32 < 2^16 / 2^32 < 1 / d.
struct WeightReciprocals {
    uint64_t m[257];
    WeightReciprocals() {
        for (int d = 1; d <= 256; ++d)
            m[d] = (uint64_t{1} << 32) / static_cast<uint64_t>(d) + 1;
    }
};

/// The four channels of a pixel in the four 16-bit lanes of a word.
inline uint64_t spread(uint32_t pixel) {
    uint64_t v = pixel;
    v = (v | v << 16) & 0x0000FFFF0000FFFFull;
    return (v | v << 8) & 0x00FF00FF00FF00FFull;
}

inline uint32_t gatherLanes(uint64_t v) {
    v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
    return static_cast<uint32_t>(v | v >> 16);
}

/// (s * (255 - w) + o * w) / 255 in every channel at once. Each lane's sum
/// v is at most 65025, and (v + 1 + (v >> 8)) >> 8 == v / 255 for every v
/// up to 65534 (not 65535); the lane's intermediate stays below 65536, so
/// no carry crosses a lane.
inline uint32_t blend(uint32_t s, uint32_t o, uint32_t weight) {
    const uint64_t v = spread(s) * (255 - weight) + spread(o) * weight;
    const uint64_t q = (v + 0x0001000100010001ull + ((v >> 8) & 0x00FF00FF00FF00FFull)) >> 8;
    return gatherLanes(q & 0x00FF00FF00FF00FFull);
}

void rebuildFlightRowsPortable(const FlightFrame& frame, const FrameTables&, uint32_t* work,
                               uint32_t* scratch, FlightProgress& progress, int rows) {
    static const WeightReciprocals reciprocals;
    const int w = frame.width, h = frame.height;
    const int32_t* cosine = frame.tables->cosine;
    const int32_t* sine = frame.tables->sine;
    const int base = flightBase(frame);
    // Per row, first every pixel's target and weight (the targets' lines are
    // fetched meanwhile: they lie anywhere within 127 rows and columns),
    // then the blends in row order. Targets are indices, computed in 64 bits
    // and kept in 32 (below width * height < 2^31); kSkipped marks a pixel
    // that flies out.
    constexpr uint32_t kSkipped = 0xFFFFFFFFu;
    uint32_t* targets = scratch;
    uint32_t* weights = scratch + w;
    for (int& yy = progress.rows; yy < rows; ++yy) {
        copyFlightBackgroundAhead(frame, work, yy, &progress.copied);
        const uint32_t* rule = frame.rule + static_cast<size_t>(yy) * w;
        for (int xx = 0; xx < w; ++xx) {
            const uint32_t entry = rule[xx];
            const int threshold = static_cast<int>((entry >> 16) & 0xFF);
            // A pixel before its start (t < 0) stays at its place with weight
            // 0, exactly what t = 0 gives: no offset and no weight.
            const int t = std::max(base - threshold, 0);
            const int a = static_cast<int>(entry & 0xFF);
            const int d = static_cast<int>((entry >> 8) & 0xFF);
            const int dx = flightOffset(cosine[a], d, t);
            const int dy = flightOffset(sine[a], d, t);
            // xx + dx and yy + dy are within 127 of the image: no overflow.
            const int tx = xx + dx, ty = yy + dy;
            const bool inside = (static_cast<unsigned>(tx) < static_cast<unsigned>(w)) &
                                (static_cast<unsigned>(ty) < static_cast<unsigned>(h));
            const uint32_t index = static_cast<uint32_t>(static_cast<int64_t>(ty) * w + tx);
            targets[xx] = inside ? index : kSkipped;
            weights[xx] = static_cast<uint32_t>(
                (static_cast<uint64_t>(t * 255) * reciprocals.m[256 - threshold]) >> 32);
            __builtin_prefetch(work + (inside ? index : 0), 1, 3);
        }
        const uint32_t* moving = frame.moving->row(yy);
        for (int xx = 0; xx < w; ++xx) {
            if (targets[xx] == kSkipped)
                continue;
            uint32_t& target = work[targets[xx]];
            target = blend(moving[xx], target, weights[xx]);
        }
    }
}

} // namespace

void fillFrameTables(FrameTables& tables, const FlightFrame& frame) {
    const int base = flightBase(frame);
    tables.base = base;
    for (int threshold = 0; threshold < 256; ++threshold) {
        const int t = std::max(base - threshold, 0);
        const int weight = t * 255 / (256 - threshold);
        tables.steps[threshold] = t | weight << 16;
    }
    for (int a = 0; a < 256; ++a)
        tables.turns[a] =
            static_cast<int32_t>((static_cast<uint32_t>(frame.tables->cosine[a]) & 0xFFFF) |
                                 static_cast<uint32_t>(frame.tables->sine[a]) << 16);
    for (int w = 0; w < 256; ++w) {
        tables.weightPairs[w] = 0x0001000100010001ull * static_cast<uint64_t>((255 - w) | w << 8);
        for (int k = 0; k < 4; ++k) {
            tables.weightWords[w][k] = static_cast<uint16_t>(255 - w);
            tables.weightWords[w][4 + k] = static_cast<uint16_t>(w);
        }
    }
}

#if TAVRELLE_X86
namespace {

/// (s * (255 - w) + o * w) / 255 per channel in 16-bit lanes for two
/// pixels (each sum at most 65025), then v / 255 == (v * 32897) >> 23. `s`
/// and `o` hold the two pixels in their low halves, `keep` 255 - w and
/// `take` w of the first pixel in its four low lanes, the second's above.
TAVRELLE_SSE2 inline __m128i blendTwoPixelsSse2(__m128i s, __m128i o, __m128i keep, __m128i take) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), keep),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(o, zero), take));
    const __m128i quotient = _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(-32639)), 7);
    return _mm_packus_epi16(quotient, quotient);
}

/// `weightWords` of FrameTables: 255 - w four times, then w four times.
struct BlendSse2 {
    const FrameTables& tables;
    TAVRELLE_SSE2 __m128i words(uint32_t w) const {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(tables.weightWords[w]));
    }
    TAVRELLE_SSE2 uint32_t one(uint32_t s, uint32_t o, uint32_t w) const {
        const __m128i both = words(w);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(blendTwoPixelsSse2(
            _mm_cvtsi32_si128(static_cast<int>(s)), _mm_cvtsi32_si128(static_cast<int>(o)), both,
            _mm_unpackhi_epi64(both, both))));
    }
    TAVRELLE_SSE2 void two(uint32_t* row, int32_t t0, int32_t t1, const uint32_t* s, uint32_t w0,
                           uint32_t w1) const {
        const __m128i o = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[t0])),
                                             _mm_cvtsi32_si128(static_cast<int>(row[t1])));
        const __m128i first = words(w0), second = words(w1);
        const __m128i blended = blendTwoPixelsSse2(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), o,
            _mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
        row[t0] = static_cast<uint32_t>(_mm_cvtsi128_si32(blended));
        row[t1] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(blended, 1)));
    }
};

TAVRELLE_SSE2 void blendRowSse2(uint32_t* row, const uint32_t* rule, const FlightRow& flights,
                                int count, const FrameTables& tables) {
    blendRowWith(row, rule, flights, count, tables.base, BlendSse2{tables});
}

/// The flights of a row one pixel at a time, in 32-bit arithmetic (the
/// SSE2 version's: 32-bit x86 has no 64-bit registers). Every pixel is
/// listed, each at its own index: a still one as landing on its
/// own place with weight 0, one that flies out as landing on its own place
/// with weight 255, which leaves the work pixel as it is. Nothing is put
/// in place ahead, so no flight carries kFlightSameRowAhead.
TAVRELLE_SSE2 int rowTargetsScalar(const uint32_t* rule, const uint32_t* moving, uint32_t*, int y,
                                   int width, int height, const FrameTables& tables,
                                   const FlightRow& flights, const uint32_t* ruleAhead) {
    // Sixteen pixels (a line of each row) at a time, asking for the lines
    // ahead once for each.
    for (int line = 0; line < width; line += 16) {
        fetchLine(ruleAhead, line);
        if (line + kFlightMovingAhead < width)
            __builtin_prefetch(moving + line + kFlightMovingAhead, 0, 3);
        for (int x = line, end = std::min(line + 16, width); x < end; ++x) {
            const uint32_t entry = rule[x];
            const int32_t step = tables.steps[(entry >> 16) & 0xFF];
            const int32_t turn = tables.turns[entry & 0xFF];
            const int32_t reach = static_cast<int32_t>((entry >> 8) & 0xFF) * (step & 0xFFFF);
            const int32_t cosine = static_cast<int16_t>(turn & 0xFFFF);
            const int32_t sine = turn >> 16;
            // |table * D * t| < 2^27; the arithmetic shift is the floor division.
            const int dx = (cosine * reach) >> 19, dy = (sine * reach) >> 19;
            const int tx = x + dx, ty = y + dy;
            const bool inside = (static_cast<unsigned>(tx) < static_cast<unsigned>(width)) &
                                (static_cast<unsigned>(ty) < static_cast<unsigned>(height));
            // For a target inside, |dy * width + tx| < width * height < 2^31.
            flights.targets[x] = inside ? dy * width + tx : x;
            flights.weights[x] = inside ? static_cast<uint32_t>(step) >> 16 : 255;
            flights.pixels[x] = moving[x];
        }
    }
    return width;
}

} // namespace

void blendFlightRows(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                     uint32_t* scratch, FlightProgress& progress, int rows,
                     RowTargetsFunction rowTargets, BlendRowFunction blendRow) {
    const int w = frame.width, h = frame.height;
    const FlightRow flights{reinterpret_cast<int32_t*>(scratch), scratch + w, scratch + 2 * w};
    for (int& yy = progress.rows; yy < rows; ++yy) {
        copyFlightBackgroundAhead(frame, work, yy, &progress.copied);
        const uint32_t* rule = frame.rule + static_cast<size_t>(yy) * w;
        const uint32_t* ruleAhead =
            yy + kFlightRuleAhead < h ? rule + static_cast<size_t>(kFlightRuleAhead) * w : nullptr;
        uint32_t* row = work + static_cast<size_t>(yy) * w;
        const int count =
            rowTargets(rule, frame.moving->row(yy), row, yy, w, h, tables, flights, ruleAhead);
        blendRow(row, rule, flights, count, tables);
    }
}

void rebuildFlightRowsSse2(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                           uint32_t* scratch, FlightProgress& progress, int rows) {
    blendFlightRows(frame, tables, work, scratch, progress, rows, rowTargetsScalar, blendRowSse2);
}
#endif

int64_t flightScratchValues(int width) {
    // Every version: a row's flights (a target, a weight and a colour each)
    // or a target and a weight per column.
    return 3 * static_cast<int64_t>(width < 0 ? 0 : width);
}

RebuildFlightRowsFunction rebuildFlightRowsFor(CpuFeatures features) {
#if TAVRELLE_X86
    if (hasFeatures(features, kAvx512Code))
        return rebuildFlightRowsAvx512;
    if (hasFeatures(features, kAvx2Code))
        return rebuildFlightRowsAvx2;
    if (hasFeatures(features, kSse2Code))
        return rebuildFlightRowsSse2;
#else
    (void)features;
#endif
    return rebuildFlightRowsPortable;
}

void rebuildFlightRows(const FlightFrame& frame, const FrameTables& tables, uint32_t* work,
                       uint32_t* scratch, FlightProgress& progress, int rows) {
    static const RebuildFlightRowsFunction best = rebuildFlightRowsFor(cpuFeatures());
    best(frame, tables, work, scratch, progress, rows);
}

namespace {

/// The whole frame at once by a band version.
template <RebuildFlightRowsFunction rebuildRows>
void rebuildWholeFrame(const FlightFrame& frame, uint32_t* work, uint32_t* scratch) {
    FrameTables tables;
    fillFrameTables(tables, frame);
    FlightProgress progress;
    rebuildRows(frame, tables, work, scratch, progress, frame.height);
}

} // namespace

RebuildFlightFunction rebuildFlightFor(CpuFeatures features) {
#if TAVRELLE_X86
    if (hasFeatures(features, kAvx512Code))
        return rebuildWholeFrame<rebuildFlightRowsAvx512>;
    if (hasFeatures(features, kAvx2Code))
        return rebuildWholeFrame<rebuildFlightRowsAvx2>;
    if (hasFeatures(features, kSse2Code))
        return rebuildWholeFrame<rebuildFlightRowsSse2>;
#else
    (void)features;
#endif
    return rebuildWholeFrame<rebuildFlightRowsPortable>;
}

void rebuildFlight(const FlightFrame& frame, uint32_t* work, uint32_t* scratch) {
    static const RebuildFlightFunction best = rebuildFlightFor(cpuFeatures());
    best(frame, work, scratch);
}

} // namespace tavrelle
