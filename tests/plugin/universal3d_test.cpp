// "3duniversal" through the stand-in engine, against a plain per-pixel
// oracle of the flight.
#include "engine_floating_point.h"
#include "host_fixture.h"
#include "image_loader.h"
#include "probe_image.h"
#include "variant.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

namespace tavrelle_test {
namespace {

int tableCos(int a) {
    return static_cast<int>(std::cos((a * 6.28318) / 255) * 1024);
}
int tableSin(int a) {
    return static_cast<int>(std::sin((a * 6.28318) / 255) * 1024);
}

/// The frame of one phase, straight from the flight rules.
Picture expectedFrame(const Picture& first, const Picture& second, const Picture& rule, int phase,
                      bool gather) {
    const Picture& moving = gather ? second : first;
    Picture work = gather ? first : second;
    const int w = first.width, h = first.height;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            const uint32_t e = rule.at(xx, yy);
            const int a = e & 0xFF, d = (e >> 8) & 0xFF, threshold = (e >> 16) & 0xFF;
            const int t = gather ? 255 - threshold - phase : phase - threshold;
            int tx = xx, ty = yy, weight = 0;
            if (t >= 0) {
                tx += static_cast<int>(std::floor(tableCos(a) * d * t / 524288.0));
                ty += static_cast<int>(std::floor(tableSin(a) * d * t / 524288.0));
                if (tx < 0 || tx >= w || ty < 0 || ty >= h)
                    continue;
                weight = t * 255 / (256 - threshold);
            }
            const uint32_t s = moving.at(xx, yy), old = work.at(tx, ty);
            uint32_t out = 0;
            for (int k = 0; k < 32; k += 8)
                out |= (((s >> k) & 0xFF) * (255 - weight) + ((old >> k) & 0xFF) * weight) / 255
                       << k;
            work.at(tx, ty) = out;
        }
    return work;
}

/// Hands out one ProbeImage, with a reference for the caller to drop.
class ProbeLoader : public iTVPSimpleImageProvider {
public:
    explicit ProbeLoader(ProbeImage& image) : image_(image) {}
    tjs_error TJS_INTF_METHOD openImage(const tjs_char*, tjs_int, tjs_uint32, tjs_uint, tjs_uint,
                                        iTVPScanLineProvider** image) override {
        image_.addReference();
        *image = &image_;
        return 0;
    }

private:
    ProbeImage& image_;
};

class UniversalTest : public PluginTest {
protected:
    std::unique_ptr<TransitionRun> startRule(const Picture& rule, const char* type = nullptr,
                                             const char* type2 = nullptr) {
        loader_.add("wipe", rule);
        OptionSet options;
        options.setInteger("time", 255);
        options.setText("rule", "wipe");
        if (type)
            options.setText("type", type);
        if (type2)
            options.setText("type2", type2);
        return start("3duniversal", options, rule.width, rule.height, &loader_);
    }
    MemoryImageLoader loader_;
};

TEST_F(UniversalTest, FramesFollowTheFlightRules) {
    const int w = 47, h = 31;
    const Picture a = randomPicture(w, h, 1), b = randomPicture(w, h, 2);
    const Picture rule = randomPicture(w, h, 3);
    HostImage first(a, 3), second(b, 0, true);
    for (bool gather : {false, true}) {
        auto run = startRule(rule, nullptr, gather ? "CENTER" : "other");
        for (int phase : {0, 1, 50, 128, 254, 255})
            EXPECT_EQ(renderFrame(*run, phase, first, second),
                      expectedFrame(a, b, rule, phase, gather))
                << "phase " << phase << " gather " << gather;
    }
}

TEST_F(UniversalTest, HsbFormReadsTheRuleThroughHueSaturationBrightness) {
    // Rule pixels and their HSB entries, worked out by hand (integer
    // divisions truncate toward zero). Entry bytes: alpha, threshold
    // 255 - max, distance min(2 s, 255), direction h * 255 / 360.
    struct Case {
        uint32_t pixel, entry;
    };
    const Case cases[] = {
        // red 255, 0, 0: r is max, g >= b: h = 60 * 0 / 255 = 0;
        // s = 255 * 255 / 255 = 255; threshold 0.
        {0xFFFF0000u, 0xFF00FF00u},
        // green: h = 60 * 0 / 255 + 120 = 120, direction 30600 / 360 = 85.
        {0xFF00FF00u, 0xFF00FF55u},
        // blue: h = 240, direction 61200 / 360 = 170.
        {0xFF0000FFu, 0xFF00FFAAu},
        // grey 128: delta 0, h = 0, s = 0; threshold 255 - 128 = 127.
        {0xFF808080u, 0xFF7F0000u},
        // 255, 128, 0: h = 7680 / 255 = 30, direction 7650 / 360 = 21.
        {0xFFFF8000u, 0xFF00FF15u},
        // 200, 50, 100: r max, g < b: h = -3000 / 150 + 360 = 340,
        // direction 86700 / 360 = 240; s = 38250 / 200 = 191, distance 255;
        // threshold 55.
        {0xFFC83264u, 0xFF37FFF0u},
        // 100, 200, 40: g max: h = -3600 / 160 + 120 = -22 + 120 = 98 (not
        // 97: truncated toward zero), direction 24990 / 360 = 69; s = 40800
        // / 200 = 204, distance 255; threshold 55.
        {0xFF64C828u, 0xFF37FF45u},
        // 100, 90, 80: r max: h = 600 / 20 = 30, direction 21; s = 5100 /
        // 100 = 51, distance 102; threshold 155.
        {0xFF645A50u, 0xFF9B6615u},
        // 30, 10, 90: b max: h = 1200 / 80 + 240 = 255, direction 65025 /
        // 360 = 180; s = 20400 / 90 = 226, distance 255; threshold 165.
        {0xFF1E0A5Au, 0xFFA5FFB4u},
        // black: max 0, so s = 0; threshold 255.
        {0xFF000000u, 0xFFFF0000u},
        // yellow 255, 255, 0: g = max is tested first: h = -15300 / 255 +
        // 120 = 60, direction 15300 / 360 = 42.
        {0xFFFFFF00u, 0xFF00FF2Au},
    };
    const int count = static_cast<int>(std::size(cases));
    // The cases tiled over the image, so that every entry steers flights.
    const int w = 29, h = 23;
    Picture rule(w, h), entries(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rule.at(x, y) = cases[(x + 3 * y) % count].pixel;
            entries.at(x, y) = cases[(x + 3 * y) % count].entry;
        }
    const Picture a = randomPicture(w, h, 4), b = randomPicture(w, h, 5);
    HostImage first(a), second(b);
    auto run = startRule(rule, "HSB");
    // Every phase: a distance or direction one off moves some pixel at
    // some phase only.
    for (int phase = 0; phase <= 255; ++phase)
        ASSERT_EQ(renderFrame(*run, phase, first, second),
                  expectedFrame(a, b, entries, phase, false))
            << phase;
}

TEST_F(UniversalTest, KeywordsAreExactAndCaseSensitive) {
    const int w = 20, h = 20;
    const Picture a = randomPicture(w, h, 6), b = randomPicture(w, h, 7);
    const Picture rule = randomPicture(w, h, 8, true);
    HostImage first(a), second(b);
    auto run = startRule(rule, "hsb", "center"); // raw form, scatter mode
    renderFrame(*run, 0, first, second);
    EXPECT_EQ(renderFrame(*run, 150, first, second), expectedFrame(a, b, rule, 150, false));
    auto longer = startRule(rule, "HSBX", "CENTER ");
    renderFrame(*longer, 0, first, second);
    EXPECT_EQ(renderFrame(*longer, 150, first, second), expectedFrame(a, b, rule, 150, false));
}

TEST_F(UniversalTest, EndStatesOfBothModes) {
    const int w = 16, h = 12;
    const Picture a = randomPicture(w, h, 9), b = randomPicture(w, h, 10);
    const Picture rule = randomPicture(w, h, 11);
    HostImage first(a), second(b);
    auto scatter = startRule(rule);
    EXPECT_EQ(renderFrame(*scatter, 0, first, second), a);
    auto gather = startRule(rule, nullptr, "CENTER");
    renderFrame(*gather, 0, first, second);
    EXPECT_EQ(renderFrame(*gather, 255, first, second), b);
}

TEST_F(UniversalTest, ThresholdOfPhase255StaysInPlaceAtTheEnd) {
    // Scatter, phase 255: threshold-255 pixels have t = 0 and still show the
    // first image, opaque, at their own place.
    const int w = 8, h = 4;
    const Picture a = randomPicture(w, h, 12), b = randomPicture(w, h, 13);
    const Picture rule(w, h, 0xFFFF0000u); // threshold 255, distance 0
    HostImage first(a), second(b);
    auto run = startRule(rule);
    renderFrame(*run, 0, first, second);
    EXPECT_EQ(renderFrame(*run, 255, first, second), a);
}

TEST_F(UniversalTest, BlackRuleFadesInPlace) {
    // T = 0, D = 0: no pixel moves; w = phase * 255 / 256.
    const int w = 9, h = 5;
    const Picture a(w, h, 0xFFFFFFFFu), b(w, h, 0x00000000u);
    HostImage first(a), second(b);
    auto run = startRule(Picture(w, h, 0xFF000000u));
    for (int phase : {0, 100, 255}) {
        const uint32_t weight = phase * 255 / 256;
        const uint32_t channel = 255 * (255 - weight) / 255;
        const Picture frame = renderFrame(*run, phase, first, second);
        EXPECT_EQ(frame.at(4, 2), channel * 0x01010101u) << phase;
    }
}

TEST_F(UniversalTest, LongestFlightIs127Columns) {
    // Pixel (0, 0) flies right by 127 (direction 0, distance 255, threshold
    // 0) and lands with weight 254 over a transparent black background; every
    // other pixel flies down by 126, out of the two-row image.
    const int w = 130, h = 2;
    Picture rule(w, h, 0xFF00FF40u); // direction 64, distance 255, threshold 0
    rule.at(0, 0) = 0xFF00FF00u;
    rule.at(5, 0) = 0xFF00FF00u; // would land at column 132: skipped
    HostImage first(Picture(w, h, 0xFFFFFFFFu)), second(Picture(w, h, 0));
    auto run = startRule(rule);
    renderFrame(*run, 0, first, second);
    const Picture frame = renderFrame(*run, 255, first, second);
    Picture expected(w, h, 0);
    expected.at(127, 0) = 0x01010101u; // 255 * (255 - 254) / 255
    EXPECT_EQ(frame, expected);
}

TEST_F(UniversalTest, DirectionSixtyFourFliesDownAndOneLeft) {
    // Direction 64, distance 255, t 255: dx = -6 * 255 * 255 >> 19 = -1 and
    // dy = 1023 * 255 * 255 >> 19 = 126. Every other pixel flies right by 127,
    // out of the three-column image.
    const int w = 3, h = 130;
    Picture rule(w, h, 0xFF00FF00u);
    rule.at(1, 0) = 0xFF00FF40u;
    HostImage first(Picture(w, h, 0xFFFFFFFFu)), second(Picture(w, h, 0));
    auto run = startRule(rule);
    renderFrame(*run, 0, first, second);
    Picture expected(w, h, 0);
    expected.at(0, 126) = 0x01010101u;
    EXPECT_EQ(renderFrame(*run, 255, first, second), expected);
}

TEST_F(UniversalTest, RegionsReuseTheFrameOfTheirPhase) {
    const int w = 33, h = 21;
    const Picture a = randomPicture(w, h, 14), b = randomPicture(w, h, 15);
    HostImage first(a), second(b);
    auto run = startRule(randomPicture(w, h, 16));
    renderFrame(*run, 0, first, second);
    const Picture whole = renderFrame(*run, 100, first, second, kWholeFrame);
    // Same phase again: no rebuild (no row read), the same pixels even though
    // the sources changed.
    first.resetRowReads();
    second.resetRowReads();
    first.assign(Picture(w, h, 0));
    EXPECT_EQ(renderFrame(*run, 100, first, second, 4), whole);
    EXPECT_EQ(first.rowReads() + second.rowReads(), 0);
    // Rectangles anywhere, written at their offsets.
    HostImage destination(w, h, 1, true);
    run->handler()->startUpdate(100);
    for (int top = 0; top < h; top += 5)
        for (int left = 0; left < w; left += 7)
            run->region(first, second, destination, left, top, std::min(7, w - left),
                        std::min(5, h - top), left, top);
    EXPECT_EQ(destination.picture(), whole);
}

TEST_F(UniversalTest, FramesAreBuiltAsFarAsTheRegionsAskFor) {
    // Taller than the longest flight (127 rows): the top rows of a frame are
    // done, and given out, long before its last rows are built.
    const int w = 23, h = 300;
    const Picture a = randomPicture(w, h, 40), b = randomPicture(w, h, 41);
    const Picture rule = randomPicture(w, h, 42);
    for (const bool gather : {false, true}) {
        SCOPED_TRACE(gather ? "gather" : "scatter");
        auto run = startRule(rule, nullptr, gather ? "CENTER" : nullptr);
        run->handler()->startUpdate(0); // the clock starts at tick 0
        HostImage first(a), second(b);
        // Stripes from the top: each source row is asked for once a frame.
        for (const int phase : {60, 200}) {
            first.resetRowReads();
            second.resetRowReads();
            EXPECT_EQ(renderFrame(*run, phase, first, second, 8),
                      expectedFrame(a, b, rule, phase, gather))
                << "phase " << phase;
            EXPECT_EQ(first.rowReads(), h);
            EXPECT_EQ(second.rowReads(), h);
        }
        // Regions in any order: the bottom first, then the top.
        const Picture expected = expectedFrame(a, b, rule, 130, gather);
        HostImage destination(w, h);
        run->handler()->startUpdate(130);
        for (const int top : {290, 150, 0, 8, 151, 299})
            ASSERT_EQ(run->region(first, second, destination, 0, top, w, 1, 0, top), 0);
        ASSERT_EQ(run->region(first, second, destination, 0, 0, w, h, 0, 0), 0);
        EXPECT_EQ(destination.picture(), expected);
        // The top stripe alone: only the moving rows that can land on it are
        // read, and the background rows those can reach.
        // At base t (the phase, or 255 - phase in a gather) a pixel moves up
        // by at most 1024 * 255 * t / 2^19 rounded up, down by that rounded
        // down.
        const int phase = 90, t = gather ? 255 - phase : phase;
        const int up = (1024 * 255 * t + (1 << 19) - 1) >> 19, down = (1024 * 255 * t) >> 19;
        HostImage& moving = gather ? second : first;
        HostImage& background = gather ? first : second;
        moving.resetRowReads();
        background.resetRowReads();
        HostImage top(w, h);
        run->handler()->startUpdate(phase);
        ASSERT_EQ(run->region(first, second, top, 0, 0, w, 8, 0, 0), 0);
        EXPECT_EQ(moving.rowReads(), 8 + up);
        EXPECT_EQ(background.rowReads(), 8 + up + down);
        // The next update at the same phase builds that unfinished frame
        // again, from its own images.
        first.assign(b);
        second.assign(a);
        run->handler()->startUpdate(phase);
        HostImage rest(w, h);
        ASSERT_EQ(run->region(first, second, rest, 0, 8, w, h - 8, 0, 8), 0);
        const Picture swapped = expectedFrame(b, a, rule, phase, gather),
                      restPicture = rest.picture();
        int wrong = 0;
        for (int y = 8; y < h; ++y)
            for (int x = 0; x < w; ++x)
                wrong += restPicture.at(x, y) != swapped.at(x, y);
        EXPECT_EQ(wrong, 0);
        first.assign(a);
        second.assign(b);
        // A source row that cannot be read ends the region with the failure;
        // asked again, the frame goes on from where it stopped.
        for (const bool failFirst : {true, false}) {
            SCOPED_TRACE(failFirst ? "first fails" : "second fails");
            const int phase = failFirst ? 140 : 150;
            ProbeImage probeFirst(a), probeSecond(b), target(w, h);
            (failFirst ? probeFirst : probeSecond).failRow(250, -5);
            run->handler()->startUpdate(phase);
            EXPECT_EQ(run->region(probeFirst, probeSecond, target, 0, 0, w, h, 0, 0), -5);
            (failFirst ? probeFirst : probeSecond).clearFailures();
            ASSERT_EQ(run->region(probeFirst, probeSecond, target, 0, 0, w, h, 0, 0), 0);
            EXPECT_EQ(target.picture(), expectedFrame(a, b, rule, phase, gather));
        }
    }
}

TEST_F(UniversalTest, RuleImageIsAskedAtTheSourceSizeWithItsKey) {
    auto run = startRule(randomPicture(12, 7, 17));
    ASSERT_EQ(loader_.requests().size(), 1u);
    const auto& request = loader_.requests()[0];
    EXPECT_EQ(request.name, "wipe");
    EXPECT_EQ(request.bitsPerPixel, 32);
    EXPECT_EQ(request.colorKey, 0x02FFFFFFu);
    EXPECT_EQ(request.width, 12u);
    EXPECT_EQ(request.height, 7u);
    EXPECT_EQ(HostImage::liveSharedCount(), 0) << "rule image still held";
}

TEST_F(UniversalTest, CreationFailsWithoutALoadableRule) {
    const int liveVariants = liveVariantCount();
    struct Case {
        const char* name;
        const char* rule; // nullptr: no "rule" option
        bool loader;
    };
    for (const Case& c : {Case{"absent", nullptr, true}, Case{"unknown name", "nothing", true},
                          Case{"no loader", "wipe", false}}) {
        OptionSet options;
        options.setInteger("time", 100);
        if (c.rule)
            options.setText("rule", c.rule);
        loader_.add("wipe", Picture(4, 4));
        const Creation creation =
            createHandler(session_->engine().provider("3duniversal"), &options,
                          c.loader ? &loader_ : nullptr, 4, 4, 4, 4);
        EXPECT_EQ(creation.result, -1) << c.name;
        EXPECT_EQ(creation.handler, nullptr) << c.name;
    }
    EXPECT_EQ(liveVariantCount(), liveVariants);
    EXPECT_EQ(HostImage::liveSharedCount(), 0);
}

/// An image of any size whose rows are all the same row of `width` pixels,
/// so that creation reaches its buffers for any size without the memory of
/// a whole image. Frees itself on its last release.
class UniformImage : public iTVPScanLineProvider {
public:
    UniformImage(tjs_uint width, tjs_uint height, uint32_t even, uint32_t odd)
        : width_(width), height_(height), row_(width) {
        for (size_t x = 0; x < row_.size(); ++x)
            row_[x] = x % 2 ? odd : even;
        ++live;
    }
    virtual ~UniformImage() { --live; }
    tjs_error TJS_INTF_METHOD addReference() override {
        ++references_;
        return 0;
    }
    tjs_error TJS_INTF_METHOD releaseReference() override {
        if (--references_ == 0)
            delete this;
        return 0;
    }
    tjs_error TJS_INTF_METHOD imageWidth(tjs_int* width) override {
        *width = static_cast<tjs_int>(width_);
        return 0;
    }
    tjs_error TJS_INTF_METHOD imageHeight(tjs_int* height) override {
        *height = static_cast<tjs_int>(height_);
        return 0;
    }
    tjs_error TJS_INTF_METHOD pixelFormat(tjs_int* bits) override {
        *bits = 32;
        return 0;
    }
    tjs_error TJS_INTF_METHOD pitchBytes(tjs_int* pitch) override {
        *pitch = 0;
        return 0;
    }
    tjs_error TJS_INTF_METHOD readRow(tjs_int row, const void** pixels) override {
        *pixels = row >= 0 && static_cast<tjs_uint>(row) < height_ ? row_.data() : nullptr;
        return 0;
    }
    tjs_error TJS_INTF_METHOD writeRow(tjs_int, void** pixels) override {
        *pixels = nullptr;
        return -1;
    }
    static inline int live = 0;

private:
    tjs_uint width_, height_;
    std::vector<uint32_t> row_;
    int references_ = 1;
};

/// Serves a UniformImage of the size asked, its columns alternating
/// between two rule pixels.
class UniformLoader : public iTVPSimpleImageProvider {
public:
    UniformLoader(uint32_t even = 0, uint32_t odd = 0) : even_(even), odd_(odd) {}
    tjs_error TJS_INTF_METHOD openImage(const tjs_char*, tjs_int, tjs_uint32, tjs_uint width,
                                        tjs_uint height, iTVPScanLineProvider** image) override {
        ++requests;
        *image = new UniformImage(width, height, even_, odd_);
        return 0;
    }
    int requests = 0;

private:
    uint32_t even_, odd_;
};

TEST_F(UniversalTest, AllocationFailureReleasesTheRuleImage) {
    UniformLoader loader;
    OptionSet options;
    options.setInteger("time", 100);
    options.setText("rule", "big");
    const int liveVariants = liveVariantCount();
    iTVPBaseTransHandler* handler = nullptr;
    // Nothing is thrown to the engine: creation fails with -1.
    EXPECT_EQ(session_->engine()
                  .provider("3duniversal")
                  ->createHandler(&options, &loader, 0, 40000, 40000, 40000, 40000, nullptr,
                                  nullptr, &handler),
              -1);
    EXPECT_EQ(loader.requests, 1);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(UniformImage::live, 0);
    EXPECT_EQ(liveVariantCount(), liveVariants);
}

TEST_F(UniversalTest, SizesTheFlightCannotIndexAreRefused) {
    // The rebuild keeps targets as 32-bit indices: 17100000 x 126 =
    // 2154600000 pixels is over 2147483647 and refused, whichever side is
    // long; 17100000 x 1 is accepted, although its targets 126 rows below
    // the image would lie past index 2^31 - 1 (the rebuild tests them in 64
    // bits).
    struct Case {
        tjs_uint width, height;
        bool accepted;
    };
    // Directions 64 (down 126 rows) and 192 (up 127), distance 255,
    // threshold 0: at phase 255 every pixel's target row is 126 or -127.
    UniformLoader loader(0xFF00FF40u, 0xFF00FFC0u);
    OptionSet options;
    options.setInteger("time", 255);
    options.setText("rule", "tall");
    for (const Case& c :
         {Case{17100000, 126, false}, Case{126, 17100000, false}, Case{17100000, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        loader.requests = 0;
        const Creation creation =
            createHandler(session_->engine().provider("3duniversal"), &options, &loader, c.width,
                          c.height, c.width, c.height);
        EXPECT_EQ(UniformImage::live, 0);
        if (!c.accepted) {
            EXPECT_EQ(creation.result, -1);
            EXPECT_EQ(creation.handler, nullptr);
            EXPECT_EQ(loader.requests, 0) << "refused before the rule image is asked for";
            continue;
        }
        ASSERT_EQ(creation.result, 0);
        TransitionRun run(creation.handler);
        const int w = static_cast<int>(c.width), h = static_cast<int>(c.height);
        HostImage first(Picture(w, h, 0xFF0000FFu)), second(Picture(w, h, 0xFF00FF00u));
        HostImage destination(w, h);
        run.frame(0, first, second, destination);
        run.frame(255, first, second, destination);
        // Every pixel flies out of the one-row image: the second image shows.
        const uint32_t* row = destination.row(0);
        EXPECT_TRUE(std::all_of(row, row + w, [](uint32_t p) { return p == 0xFF00FF00u; }));
    }
}

TEST_F(UniversalTest, RuleImageSmallerThanAskedOrUnreadableIsRefusedAndReleased) {
    // Asked for 12 x 7. The engine's loader never hands out a smaller image
    // (it tiles one up to the size asked for); one that did is refused
    // rather than read past its end.
    struct Case {
        const char* name;
        int width, height;
        tjs_error sizeError;
        int failingRow;
        tjs_error rowError;
    };
    const Case cases[] = {
        {"one row short", 12, 6, 0, -1, 0},
        {"one column short", 11, 7, 0, -1, 0},
        {"a row short, a column more", 13, 6, 0, -1, 0},
        {"size unknown", 12, 7, -4, -1, 0},
        {"row 3 fails", 12, 7, 0, 3, -6},
        {"row 3 is missing", 12, 7, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeImage rule(randomPicture(c.width, c.height, 21));
        if (c.sizeError)
            rule.failSize(c.sizeError);
        if (c.failingRow >= 0)
            rule.failRow(c.failingRow, c.rowError);
        ProbeLoader loader(rule);
        OptionSet options;
        options.setInteger("time", 100);
        options.setText("rule", "wipe");
        const Creation creation = createHandler(session_->engine().provider("3duniversal"),
                                                &options, &loader, 12, 7, 12, 7);
        EXPECT_EQ(creation.result, -1);
        EXPECT_EQ(creation.handler, nullptr);
        EXPECT_EQ(rule.references(), 1) << "the loader's reference was not dropped";
        EXPECT_EQ(rule.outsideRequests(), 0);
    }
}

TEST_F(UniversalTest, LargerRuleImageGivesItsTopLeftPart) {
    // The engine's loader hands a larger picture over at its own size: the
    // rule map is its top-left part, and nothing else of it is read.
    const int w = 12, h = 7;
    const Picture a = randomPicture(w, h, 22), b = randomPicture(w, h, 23);
    HostImage first(a), second(b);
    for (const auto& [ruleWidth, ruleHeight] :
         {std::pair{w + 1, h}, std::pair{w, h + 1}, std::pair{80, 60}}) {
        SCOPED_TRACE(std::to_string(ruleWidth) + " x " + std::to_string(ruleHeight));
        const Picture large = randomPicture(ruleWidth, ruleHeight, 24);
        Picture topLeft(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                topLeft.at(x, y) = large.at(x, y);
        ProbeImage rule(large);
        ProbeLoader loader(rule);
        OptionSet options;
        options.setInteger("time", 255);
        options.setText("rule", "wipe");
        auto run = start("3duniversal", options, w, h, &loader);
        ASSERT_TRUE(run);
        EXPECT_EQ(rule.references(), 1) << "the loader's reference was not dropped";
        for (int phase : {0, 90, 200})
            EXPECT_EQ(renderFrame(*run, phase, first, second),
                      expectedFrame(a, b, topLeft, phase, false))
                << "phase " << phase;
        EXPECT_EQ(rule.outsideRequests(), 0);
    }
}

TEST_F(UniversalTest, RuleImagesOfOtherSizesAreTiledOrCutAsTheEngineLoads) {
    // Through the stand-in's loader, which loads as the engine does: a rule
    // of 32 x 24 for pictures of 64 x 48 repeats four times, one of 80 x 60
    // gives its top-left 64 x 48.
    const int w = 64, h = 48;
    const Picture a = randomPicture(w, h, 25), b = randomPicture(w, h, 26);
    HostImage first(a), second(b);
    for (const auto& [ruleWidth, ruleHeight] : {std::pair{32, 24}, std::pair{80, 60}}) {
        SCOPED_TRACE(std::to_string(ruleWidth) + " x " + std::to_string(ruleHeight));
        const Picture rule = randomPicture(ruleWidth, ruleHeight, 27);
        Picture seen(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                seen.at(x, y) = rule.at(x % ruleWidth, y % ruleHeight);
        loader_.add("wipe", rule);
        OptionSet options;
        options.setInteger("time", 255);
        options.setText("rule", "wipe");
        auto run = start("3duniversal", options, w, h, &loader_);
        ASSERT_TRUE(run);
        for (int phase : {0, 60, 255})
            EXPECT_EQ(renderFrame(*run, phase, first, second),
                      expectedFrame(a, b, seen, phase, false))
                << "phase " << phase;
    }
}

#if TAVRELLE_TEST_X86_FLOATING_POINT
TEST_F(UniversalTest, EngineFloatingPointSettingsChangeNoFrame) {
    // Every direction at the longest distance: the flight tables, filled at
    // creation, decide where each pixel lands (direction 255 flies 126
    // columns at t = 255, where a cosine rounded up to 1024 would fly 127).
    // Under every rounding and x87 precision an engine may choose the
    // frames stay those of the usual settings, and every call leaves the
    // engine's settings as they were.
    const int w = 300, h = 3;
    Picture rule(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rule.at(x, y) = 0xFF00FF00u | static_cast<uint32_t>((x + 85 * y) % 256);
    const Picture a = randomPicture(w, h, 28, true), b = randomPicture(w, h, 29, true);
    HostImage first(a), second(b);
    const int phases[] = {0, 1, 100, 200, 255};
    auto usual = startRule(rule);
    std::vector<Picture> frames;
    for (int phase : phases) {
        frames.push_back(renderFrame(*usual, phase, first, second));
        EXPECT_EQ(frames.back(), expectedFrame(a, b, rule, phase, false)) << "phase " << phase;
    }
    for (const EngineSettings& settings : kEngineSettings) {
        SCOPED_TRACE(settings.name);
        EngineFloatingPoint engine(settings.rounding, settings.precision);
        auto run = startRule(rule);
        EXPECT_TRUE(engine.intact());
        for (size_t k = 0; k < frames.size(); ++k) {
            EXPECT_EQ(renderFrame(*run, phases[k], first, second), frames[k])
                << "phase " << phases[k];
            EXPECT_TRUE(engine.intact()) << "phase " << phases[k];
        }
    }
}
#endif

TEST(AllTransitions, AreOfferedAndRunToTheirEnd) {
    Session session(pluginPath());
    ASSERT_TRUE(session.ok());
    const std::vector<std::string> names = session.engine().transitionNames();
    EXPECT_EQ(names, (std::vector<std::string>{"zoomfade", "blurfade", "scanline", "3duniversal"}));
    MemoryImageLoader loader;
    loader.add("rule", randomPicture(24, 16, 18));
    HostImage first(randomPicture(24, 16, 19)), second(randomPicture(24, 16, 20));
    for (const std::string& name : names) {
        OptionSet options;
        options.setText("time", "100");
        options.setText("rule", "rule");
        options.setText("blur1", "3");
        const Creation creation =
            createHandler(session.engine().provider(name), &options, &loader, 24, 16, 24, 16);
        ASSERT_EQ(creation.result, 0) << name;
        TransitionRun run(creation.handler);
        HostImage destination(24, 16);
        int frames = 0;
        tjs_error state = 1;
        for (tjs_uint64 tick = 1000; state == 1 && frames < 100; tick += 30, ++frames)
            state = run.frame(tick, first, second, destination, 5);
        EXPECT_EQ(state, 2) << name;
        EXPECT_EQ(frames, 5) << name; // elapsed 0, 30, 60, 90, 100 (clamped)
        EXPECT_EQ(run.finalImage(first, second), &second) << name;
    }
}

} // namespace
} // namespace tavrelle_test
