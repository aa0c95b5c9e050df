// Direction tables, the HSB reading of rule pixels, displacements, and the
// fast rebuild against the plain one.
#include "kernels/flight.h"
#include "kernels/flight_paths.h"

#include "engine_floating_point.h"
#include "vector_levels.h"
#include "vector_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace tavrelle {
namespace {

TEST(FlightTables, FixedPointEntries) {
    FlightTables tables;
    fillFlightTables(tables);
    struct Entry {
        int index, cosine, sine;
    };
    for (const Entry& e :
         {Entry{0, 1024, 0}, Entry{1, 1023, 25}, Entry{32, 721, 726}, Entry{64, -6, 1023},
          Entry{128, -1023, -12}, Entry{192, 18, -1023}, Entry{255, 1023, 0}}) {
        EXPECT_EQ(tables.cosine[e.index], e.cosine) << e.index;
        EXPECT_EQ(tables.sine[e.index], e.sine) << e.index;
    }
}

TEST(FlightOffset, RoundsTowardMinusInfinity) {
    EXPECT_EQ(flightOffset(1024, 255, 255), 127); // the longest flight
    EXPECT_EQ(flightOffset(-6, 255, 255), -1);    // direction 64, x
    EXPECT_EQ(flightOffset(1023, 255, 255), 126); // direction 64, y
    EXPECT_EQ(flightOffset(-1023, 255, 255), -127);
    EXPECT_EQ(flightOffset(-1, 1, 1), -1);
    EXPECT_EQ(flightOffset(1, 1, 1), 0);
    EXPECT_EQ(flightOffset(1024, 0, 255), 0);
}

TEST(HsbRuleEntry, ReadsHueSaturationAndBrightness) {
    struct Case {
        uint32_t pixel;
        int direction, distance, threshold;
    };
    for (const Case& c : {Case{0xFFFF0000u, 0, 255, 0},      // pure red
                          Case{0xFF00FF00u, 85, 255, 0},     // pure green: h 120
                          Case{0xFF0000FFu, 170, 255, 0},    // pure blue: h 240
                          Case{0xFF808080u, 0, 0, 127},      // mid grey
                          Case{0xFFFF8000u, 21, 255, 0},     // h 60 * 128 / 255 = 30
                          Case{0xFF000000u, 0, 0, 255},      // black
                          Case{0x00FF00FFu, 212, 255, 0},    // magenta: h 300
                          Case{0xFF804040u, 0, 254, 127},    // s 127: distance 254
                          Case{0xFF806060u, 0, 126, 127}}) { // s 63: distance 126
        const uint32_t entry = hsbRuleEntry(c.pixel);
        EXPECT_EQ(static_cast<int>(entry & 0xFF), c.direction) << std::hex << c.pixel;
        EXPECT_EQ(static_cast<int>((entry >> 8) & 0xFF), c.distance) << std::hex << c.pixel;
        EXPECT_EQ(static_cast<int>((entry >> 16) & 0xFF), c.threshold) << std::hex << c.pixel;
        EXPECT_EQ(entry >> 24, c.pixel >> 24);
    }
}

TEST(FlightTarget, IndexesImagesOfMoreThan2To31Pixels) {
    // 17100000 x 126: the last rows lie past index 2^31 - 1. Row 17099999
    // starts at 17099999 * 126 = 2154599874.
    const int w = 126, h = 17100000;
    EXPECT_EQ(flightTarget(125, 17099900, -1, 99, w, h), int64_t{2154599874} + 124);
    EXPECT_EQ(flightTarget(0, 17099999, 0, 0, w, h), int64_t{2154599874});
    EXPECT_EQ(flightTarget(0, 17099999, 0, 1, w, h), -1);   // below the last row
    EXPECT_EQ(flightTarget(125, 17099999, 1, 0, w, h), -1); // right of the last column
    EXPECT_EQ(flightTarget(3, 2, -4, 0, w, h), -1);
    EXPECT_EQ(flightTarget(3, 2, -3, -2, w, h), 0);
}

/// Two images of n random pixels each.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> randomImages(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> a(n), b(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = random();
        b[i] = random();
    }
    return {a, b};
}

/// The frame of `phase` between images `first` and `second`: the first
/// flies off (scatter), or the second flies in (gather).
FlightFrame frameBetween(RowSource& first, RowSource& second, const std::vector<uint32_t>& rule,
                         const FlightTables& tables, int w, int h, int phase, bool gather) {
    return FlightFrame{gather ? &second : &first,
                       gather ? &first : &second,
                       rule.data(),
                       &tables,
                       w,
                       h,
                       phase,
                       gather};
}

class RebuildFlight : public VectorLevelTest {};

TEST_P(RebuildFlight, MatchesThePlainRebuildBitForBit) {
    const RebuildFlightFunction fast = rebuildFlightFor(features());
    std::mt19937 random(13);
    FlightTables tables;
    fillFlightTables(tables);
    for (int trial = 0; trial < 24; ++trial) {
        // Odd and even sizes, single rows and columns, widths of whole
        // vectors, and rows of more flights than the blends ask for ahead
        // (256; rows whose threshold the phase has passed all fly).
        int w = 1 + random() % 300, h = 1 + random() % 200;
        if (trial == 1)
            w = 1;
        if (trial == 2)
            h = 1;
        if (trial == 3)
            w = 64;
        if (trial == 4)
            w = 517;
        const size_t n = static_cast<size_t>(w) * h;
        std::vector<uint32_t> a(n), b(n), rule(n);
        for (size_t i = 0; i < n; ++i) {
            a[i] = random();
            b[i] = random();
            rule[i] = random();
            // Some flat stretches, as real rule images have, and stretches
            // that all fly the same way (pixels landing on one another).
            if (trial % 4 == 0)
                rule[i] = (rule[i] & 0xFF00FFFFu) | static_cast<uint32_t>(i / w % 256) << 16;
            if (trial % 4 == 1 && i % 7 != 0)
                rule[i] = 0x0040F020u;
        }
        VectorRows first(a, w), second(b, w);
        for (bool gather : {false, true})
            for (int phase : {0, 1, 64, 127, 200, 254, 255}) {
                FlightFrame frame = frameBetween(first, second, rule, tables, w, h, phase, gather);
                // A guard pixel after the frame, which no version may touch.
                std::vector<uint32_t> plain(n + 1, 0x6A6A6A6Au), quick(n + 1, 0x6A6A6A6Au);
                rebuildFlightReference(frame, plain.data());
                std::vector<uint32_t> scratch(flightScratchValues(w));
                fast(frame, quick.data(), scratch.data());
                ASSERT_EQ(plain, quick)
                    << w << "x" << h << " phase " << phase << " gather " << gather;
            }
    }
}

TEST_P(RebuildFlight, LongestFlightsLandOnTheBackground) {
    // Distance 255 and threshold 0 at phase 255: each pixel flies its
    // direction's full length, 126 rows down (direction 64), 127 up (192),
    // 127 columns right (0) or left (128), onto background rows that must
    // already be in place when it lands.
    FlightTables tables;
    fillFlightTables(tables);
    const int w = 150, h = 300;
    const size_t n = static_cast<size_t>(w) * h;
    const auto [a, b] = randomImages(n, 37);
    VectorRows first(a, w), second(b, w);
    for (const uint32_t direction : {64u, 192u, 0u, 128u}) {
        const std::vector<uint32_t> rule(n, 0xFF00FF00u | direction);
        const FlightFrame frame{&first, &second, rule.data(), &tables, w, h, 255, false};
        std::vector<uint32_t> plain(n), quick(n), scratch(flightScratchValues(w));
        rebuildFlightReference(frame, plain.data());
        rebuildFlightFor(features())(frame, quick.data(), scratch.data());
        EXPECT_EQ(plain, quick) << "direction " << direction;
    }
}

TEST_P(RebuildFlight, EveryWeightAndDirectionAtEveryPhase) {
    // Every threshold at every phase, scatter and gather (each weight
    // t * 255 / (256 - T) there is), with every direction; distances of
    // at most 15 keep most pixels inside the image. Each frame starts from
    // a filled buffer, so that a row left uncopied shows.
    FlightTables tables;
    fillFlightTables(tables);
    const int w = 256, h = 40;
    const size_t n = static_cast<size_t>(w) * h;
    std::mt19937 random(41);
    std::vector<uint32_t> a(n), b(n), rule(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            a[i] = random();
            b[i] = random();
            const uint32_t threshold = (x + 37 * y) & 0xFF;
            const uint32_t direction = (x * 5 + 11 * y) & 0xFF;
            const uint32_t distance = (x + y) % 16;
            rule[i] = direction | distance << 8 | threshold << 16 | 0x5A000000u;
        }
    VectorRows first(a, w), second(b, w);
    const RebuildFlightFunction fast = rebuildFlightFor(features());
    std::vector<uint32_t> plain(n), quick(n), scratch(flightScratchValues(w));
    // Under the usual floating-point settings and, where the plug-in may run
    // under them, those an engine may choose: the weights are quotients.
    auto everyPhase = [&](const char* setting, auto&& settingScope) {
        for (bool gather : {false, true})
            for (int phase = 0; phase < 256; ++phase) {
                const FlightFrame frame =
                    frameBetween(first, second, rule, tables, w, h, phase, gather);
                rebuildFlightReference(frame, plain.data());
                std::fill(quick.begin(), quick.end(), 0x6A6A6A6Au);
                {
                    [[maybe_unused]] const auto scope = settingScope();
                    fast(frame, quick.data(), scratch.data());
                }
                ASSERT_EQ(plain, quick) << setting << ", phase " << phase << " gather " << gather;
            }
    };
    everyPhase("usual settings", [] { return 0; });
#ifdef TAVRELLE_TEST_X86_FLOATING_POINT
    using tavrelle_test::EngineFloatingPoint;
    for (const tavrelle_test::EngineSettings& settings : tavrelle_test::kEngineSettings)
        everyPhase(settings.name, [&] {
            return std::make_unique<EngineFloatingPoint>(settings.rounding, settings.precision);
        });
#endif
}

TEST_P(RebuildFlight, FlightsWithinTheirRowMeetStillPixels) {
    // At phase 128, distance 12 and threshold 0: direction 0 flies 3 columns
    // right, direction 127 flies 3 columns left, both within the row. A
    // still pixel (threshold 255) covers what lands on it from the left and
    // is blended over by what lands on it from the right; a pixel that
    // flies in place (distance 0) is blended over either way.
    constexpr uint32_t kStill = 0x00FF0000u, kRight = 0x00000C00u, kLeft = 0x00000C7Fu,
                       kInPlace = 0x00000000u;
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint32_t>> pixels; // column, rule entry
    };
    const Case cases[] = {
        {"right onto still", {{5, kRight}}},
        {"two right onto still, side by side", {{5, kRight}, {6, kRight}}},
        {"right onto a pixel flying in place", {{5, kRight}, {8, kInPlace}}},
        {"left onto still", {{20, kLeft}}},
        {"right and left onto one still pixel", {{5, kRight}, {11, kLeft}}},
        {"onto the row's last pixel, still", {{36, kRight}}},
    };
    FlightTables tables;
    fillFlightTables(tables);
    const int w = 40, h = 3;
    const size_t n = static_cast<size_t>(w) * h;
    const auto [a, b] = randomImages(n, 43);
    VectorRows first(a, w), second(b, w);
    for (const Case& c : cases) {
        std::vector<uint32_t> rule(n, kStill);
        for (const auto& [column, entry] : c.pixels)
            rule[w + column] = entry;
        const FlightFrame frame{&first, &second, rule.data(), &tables, w, h, 128, false};
        std::vector<uint32_t> plain(n), quick(n), scratch(flightScratchValues(w));
        rebuildFlightReference(frame, plain.data());
        rebuildFlightFor(features())(frame, quick.data(), scratch.data());
        EXPECT_EQ(plain, quick) << c.name;
    }
}

TEST_P(RebuildFlight, ReadsRowsOfAnyLayout) {
    std::mt19937 random(29);
    FlightTables tables;
    fillFlightTables(tables);
    const int w = 45, h = 31;
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint32_t> a(n), b(n), rule(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = random();
        b[i] = random();
        rule[i] = random();
    }
    VectorRows first(a, w), second(b, w);
    FlightFrame plainFrame{&first, &second, rule.data(), &tables, w, h, 150, false};
    std::vector<uint32_t> expected(n);
    rebuildFlightReference(plainFrame, expected.data());
    for (const RowLayout layout : {RowLayout{3, false, 1}, RowLayout{0, true, 3}}) {
        LaidOutRows moving(a, w, h, layout), background(b, w, h, layout);
        FlightFrame frame{&moving, &background, rule.data(), &tables, w, h, 150, false};
        std::vector<uint32_t> out(n), scratch(flightScratchValues(w));
        rebuildFlightFor(features())(frame, out.data(), scratch.data());
        EXPECT_EQ(out, expected) << "padding " << layout.padding << " bottom-up "
                                 << layout.bottomUp;
        EXPECT_TRUE(moving.guardsIntact() && background.guardsIntact());
    }
}

/// Rows of a vector that fail the test when one outside the rows allowed
/// last is read.
class BandRows final : public RowSource {
public:
    BandRows(const std::vector<uint32_t>& pixels, int width) : rows_(pixels, width) {}
    void allow(int from, int to) {
        from_ = from;
        to_ = to;
    }
    const uint32_t* row(int y) override {
        EXPECT_TRUE(y >= from_ && y < to_)
            << "row " << y << " read, allowed " << from_ << ".." << to_ - 1;
        return rows_.row(y);
    }

private:
    VectorRows rows_;
    int from_ = 0, to_ = 0;
};

TEST_P(RebuildFlight, BandsGiveTheWholeFrameAndTheRowsTheySayAreDone) {
    const RebuildFlightRowsFunction rebuildRows = rebuildFlightRowsFor(features());
    std::mt19937 random(37);
    FlightTables tables;
    fillFlightTables(tables);
    // Taller than the longest flight (127 rows), so that rows are done
    // long before the last one is blended.
    const int w = 29, h = 300;
    const size_t n = static_cast<size_t>(w) * h;
    const auto [a, b] = randomImages(n, 38);
    struct Rule {
        const char* name;
        uint32_t entry; ///< 0: random entries
    };
    // Threshold 0, distance 255: at the last phase every pixel flies 127
    // rows straight up (direction 192) or 126 down (direction 64).
    for (const Rule r : {Rule{"noise", 0}, Rule{"up", 0x0000FFC0u}, Rule{"down", 0x0000FF40u}}) {
        std::vector<uint32_t> rule(n, r.entry);
        if (!r.entry)
            std::generate(rule.begin(), rule.end(), random);
        BandRows first(a, w), second(b, w);
        for (const bool gather : {false, true})
            for (const int phase : {0, 1, 100, 128, 255}) {
                SCOPED_TRACE(::testing::Message()
                             << r.name << " gather " << gather << " phase " << phase);
                BandRows& moving = gather ? second : first;
                BandRows& background = gather ? first : second;
                const FlightFrame frame =
                    frameBetween(first, second, rule, tables, w, h, phase, gather);
                VectorRows plainFirst(a, w), plainSecond(b, w);
                const FlightFrame plainFrame =
                    frameBetween(plainFirst, plainSecond, rule, tables, w, h, phase, gather);
                std::vector<uint32_t> expected(n);
                rebuildFlightReference(plainFrame, expected.data());
                FrameTables frameTables;
                fillFrameTables(frameTables, frame);
                FlightProgress progress;
                std::vector<uint32_t> work(n, 0xDEADBEEFu), scratch(flightScratchValues(w));
                while (progress.rows < h) {
                    // Bands of 0 to 40 rows, single rows among them.
                    const int rows = std::min<int>(h, progress.rows + random() % 41);
                    moving.allow(progress.rows, rows);
                    background.allow(progress.copied, flightBackgroundRows(frame, rows));
                    rebuildRows(frame, frameTables, work.data(), scratch.data(), progress, rows);
                    ASSERT_EQ(progress.rows, rows);
                    ASSERT_EQ(progress.copied, flightBackgroundRows(frame, rows));
                    const int done = flightFinishedRows(frame, rows);
                    ASSERT_TRUE(std::equal(work.begin(),
                                           work.begin() + static_cast<ptrdiff_t>(done) * w,
                                           expected.begin()))
                        << "rows 0.." << done - 1 << " said done after " << rows;
                    // The fewest rows to blend for the rows done.
                    const int needed = flightRowsToFinish(frame, done);
                    EXPECT_GE(flightFinishedRows(frame, needed), done);
                    if (needed > 0) {
                        EXPECT_LT(flightFinishedRows(frame, needed - 1), done) << needed;
                    }
                }
                EXPECT_EQ(work, expected);
            }
    }
}

TAVRELLE_ALL_VECTOR_LEVELS(RebuildFlight);

#if TAVRELLE_X86
/// What recordRowTargets saw of the rows blendFlightRows handed it.
struct RowsSeen {
    const uint32_t* rule = nullptr;
    int rows = 0;
};
RowsSeen rowsSeen;

/// Checks the rule rows it is given (its own, and the one fetched ahead,
/// which must lie inside the rule), and lists no flight.
int recordRowTargets(const uint32_t* rule, const uint32_t*, uint32_t*, int y, int width, int height,
                     const FrameTables&, const FlightRow&, const uint32_t* ruleAhead) {
    EXPECT_EQ(rule, rowsSeen.rule + static_cast<size_t>(y) * width);
    const uint32_t* expected =
        y + kFlightRuleAhead < height ? rule + kFlightRuleAhead * width : nullptr;
    EXPECT_EQ(ruleAhead, expected) << "row " << y << " of " << height;
    ++rowsSeen.rows;
    return 0;
}

void blendNothing(uint32_t*, const uint32_t*, const FlightRow&, int, const FrameTables&) {}

TEST(BlendFlightRows, FetchesOnlyRuleRowsThatExist) {
    FlightTables tables;
    fillFlightTables(tables);
    const int w = 7;
    for (int h : {1, 2, 3, 4, 9}) {
        const size_t n = static_cast<size_t>(w) * h;
        const std::vector<uint32_t> a(n, 1), b(n, 2), rule(n, 0);
        VectorRows moving(a, w), background(b, w);
        const FlightFrame frame{&moving, &background, rule.data(), &tables, w, h, 100, false};
        FrameTables frameTables;
        fillFrameTables(frameTables, frame);
        std::vector<uint32_t> work(n), scratch(flightScratchValues(w));
        rowsSeen = {rule.data(), 0};
        FlightProgress progress;
        blendFlightRows(frame, frameTables, work.data(), scratch.data(), progress, h,
                        recordRowTargets, blendNothing);
        EXPECT_EQ(rowsSeen.rows, h);
    }
}
#endif

} // namespace
} // namespace tavrelle
