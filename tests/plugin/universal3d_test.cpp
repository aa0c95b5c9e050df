// "3duniversal" through the stand-in engine, against a plain per-pixel
// oracle of the flight.
#include "host_fixture.h"
#include "image_loader.h"
#include "variant.h"

#include <cmath>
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
    const int w = 40, h = 30;
    const Picture a = randomPicture(w, h, 4), b = randomPicture(w, h, 5);
    // A rule of saturated hues, bright to dark: every pixel flies its own way.
    Picture rule(w, h);
    Picture hsb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = x * 6, g = y * 8, blue = 255 - x * 3;
            rule.at(x, y) = 0xFF000000u | r << 16 | g << 8 | blue;
        }
    HostImage first(a), second(b);
    auto run = startRule(rule, "HSB");
    // The oracle reads the same entries as the plug-in's HSB form; check it
    // against a few hand-computed ones first.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = rule.at(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            const int mx = std::max({r, g, bl}), mn = std::min({r, g, bl}), d = mx - mn;
            int hue = 0;
            if (d == 0)
                hue = 0;
            else if (g == mx)
                hue = 60 * (bl - r) / d + 120;
            else if (bl == mx)
                hue = 60 * (r - g) / d + 240;
            else
                hue = 60 * (g - bl) / d + (g >= bl ? 0 : 360);
            const int s = mx == 0 ? 0 : d * 255 / mx;
            hsb.at(x, y) = 0xFF000000u | static_cast<uint32_t>(255 - mx) << 16 |
                           static_cast<uint32_t>(std::min(2 * s, 255)) << 8 |
                           static_cast<uint32_t>(hue * 255 / 360);
        }
    for (int phase : {0, 90, 180, 255})
        EXPECT_EQ(renderFrame(*run, phase, first, second), expectedFrame(a, b, hsb, phase, false))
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
    const Picture whole = renderFrame(*run, 100, first, second);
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
    // A rule of the wrong size is not loadable either.
    OptionSet options;
    options.setInteger("time", 100);
    options.setText("rule", "wipe");
    EXPECT_EQ(
        createHandler(session_->engine().provider("3duniversal"), &options, &loader_, 5, 4, 5, 4)
            .result,
        -1);
    EXPECT_EQ(liveVariantCount(), liveVariants);
    EXPECT_EQ(HostImage::liveSharedCount(), 0);
}

/// Hands out a one-pixel image whatever size is asked, so that creation
/// reaches its buffers for any size.
class AnySizeLoader : public iTVPSimpleImageProvider {
public:
    tjs_error TVP_STDCALL openImage(const tjs_char*, tjs_int, tjs_uint32, tjs_uint, tjs_uint,
                                    iTVPScanLineProvider** image) override {
        *image = HostImage::createShared(Picture(1, 1));
        return 0;
    }
};

TEST_F(UniversalTest, AllocationFailureReleasesTheRuleImage) {
    AnySizeLoader loader;
    OptionSet options;
    options.setInteger("time", 100);
    options.setText("rule", "big");
    const int liveVariants = liveVariantCount();
    iTVPBaseTransHandler* handler = nullptr;
    EXPECT_THROW(session_->engine()
                     .provider("3duniversal")
                     ->createHandler(&options, &loader, 0, 40000, 40000, 40000, 40000, nullptr,
                                     nullptr, &handler),
                 std::bad_alloc);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(HostImage::liveSharedCount(), 0);
    EXPECT_EQ(liveVariantCount(), liveVariants);
}

TEST(AllTransitions, AreOfferedAndRunToTheirEnd) {
    Session session(TAVRELLE_PLUGIN_PATH);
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
