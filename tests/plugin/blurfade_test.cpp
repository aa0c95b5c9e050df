// "blurfade" through the stand-in engine, against a per-pixel oracle.
#include "engine_floating_point.h"
#include "host_fixture.h"
#include "kernels/crossfade.h"
#include "rows_with_sums.h"
#include "variant.h"

#include <algorithm>
#include <random>

namespace tavrelle_test {
namespace {

// Takes the integer mean of each of the four 8-bit channels over a (2rx+1) x (2ry+1) window
// clipped to the image, so edge pixels average fewer values. For example, red 0, 90, 255 at rx 1
// gives (0+90)/2 = 45, 345/3 = 115 and 345/2 = 172, since the division truncates.
Picture windowMean(const Picture& in, int rx, int ry) {
    Picture out(in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            // The sums are 64-bit so that no window size can overflow them, and n counts only the
            // pixels inside the image.
            uint64_t sum[4] = {}, n = 0;
            for (int v = std::max(0, y - ry); v <= std::min(in.height - 1, y + ry); ++v)
                for (int u = std::max(0, x - rx); u <= std::min(in.width - 1, x + rx); ++u, ++n)
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (in.at(u, v) >> (8 * k)) & 0xFF;
            uint32_t pixel = 0;
            for (int k = 0; k < 4; ++k)
                pixel |= static_cast<uint32_t>(sum[k] / n) << (8 * k);
            out.at(x, y) = pixel;
        }
    return out;
}

// These are the horizontal and vertical radii of the first image's blur (r1x, r1y) and of the
// second image's blur (r2x, r2y).
struct Radii {
    int r1x, r1y, r2x, r2y;
};

// Builds the reference frame: it blurs each source with its own radii, then cross-fades pixel by
// pixel at `phase`. Both pictures must be the same size, because blurred2 is indexed with out's
// pixel index.
Picture expectedFrame(const Picture& a, const Picture& b, const Radii& r, int phase) {
    const Picture blurred1 = windowMean(a, r.r1x, r.r1y);
    const Picture blurred2 = windowMean(b, r.r2x, r.r2y);
    Picture out(a.width, a.height);
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = tavrelle::crossFadePixel(blurred1.pixels[i], blurred2.pixels[i], phase);
    return out;
}

class BlurFadeTest : public PluginTest {
protected:
    static constexpr int kWidth = 29, kHeight = 17;
    void SetUp() override {
        PluginTest::SetUp();
        a_ = randomPicture(kWidth, kHeight, 21);
        b_ = randomPicture(kWidth, kHeight, 22);
        first_ = std::make_unique<HostImage>(a_, 1);
        second_ = std::make_unique<HostImage>(b_, 0, true);
    }
    std::unique_ptr<TransitionRun> startBlur(OptionSet& options) {
        return start("blurfade", options, kWidth, kHeight);
    }
    Picture a_, b_;
    std::unique_ptr<HostImage> first_, second_;
};

// Radii and phase scale by elapsed / time and truncate. At 250 of 1000, r1 = 10 * 250 / 1000 = 2
// (from 2.5), r2 = 10 * 750 / 1000 = 7 and phase = 255 * 250 / 1000 = 63. At 999 they are 9, 0 and
// 254. The first frame's tick, 5000, is the start, so only the difference counts. "blur1" is given
// as text so that parsing it is checked.
TEST_F(BlurFadeTest, RadiiGrowAndShrinkOverTheDuration) {
    OptionSet options;
    options.setInteger("time", 1000);
    options.setText("blur1", "10");
    options.setInteger("blur2", 10);
    auto run = startBlur(options);
    struct Step {
        tjs_uint64 elapsed;
        Radii radii;
        int phase;
    };
    for (const Step& s : {Step{0, {0, 0, 10, 10}, 0}, Step{250, {2, 2, 7, 7}, 63},
                          Step{999, {9, 9, 0, 0}, 254}, Step{1000, {10, 10, 0, 0}, 255}})
        EXPECT_EQ(renderFrame(*run, 5000 + s.elapsed, *first_, *second_),
                  expectedFrame(a_, b_, s.radii, s.phase))
            << "elapsed " << s.elapsed;
}

TEST_F(BlurFadeTest, ThreeByOneBlurThroughTheEngine) {
    // Phase 0 shows the second image's colours where the first is fully
    // transparent: its blur at radius 1 (horizontal only) averages 0, 90, 255
    // to 45, 115, 172.
    HostImage first(Picture(3, 1, 0x00000000u));
    Picture b(3, 1);
    b.pixels = {0xFF000000u, 0xFF5A0000u, 0xFFFF0000u};
    HostImage second(b);
    OptionSet options;
    options.setInteger("time", 100);
    // Only the horizontal radius is set, so the one-row image is blurred along its row alone.
    options.setInteger("blur2x", 1);
    auto run = start("blurfade", options, 3, 1);
    const Picture frame = renderFrame(*run, 0, first, second);
    // The alpha is 0 in every pixel, as in the transparent first image, while the colours are the
    // blurred second image's.
    EXPECT_EQ(frame.pixels, (std::vector<uint32_t>{0x002D0000u, 0x00730000u, 0x00AC0000u}));
}

TEST_F(BlurFadeTest, LaterOptionsOverrideEarlierOnes) {
    // "blur1" = 4 with "blur1y" = 0: horizontal only; "blur2x" overrides "blur2".
    OptionSet options;
    options.setInteger("time", 100);
    options.setInteger("blur1", 4);
    options.setInteger("blur1y", 0);
    options.setInteger("blur2", 6);
    options.setInteger("blur2x", 2);
    auto run = startBlur(options);
    renderFrame(*run, 0, *first_, *second_);
    // At 50 of 100, r1 = (4 * 50 / 100, 0) = (2, 0), r2 = (2 * 50 / 100, 6 * 50 / 100) = (1, 3)
    // and phase = 127 (from 127.5). The frame at tick 0 fixes the start.
    EXPECT_EQ(renderFrame(*run, 50, *first_, *second_), expectedFrame(a_, b_, {2, 0, 1, 3}, 127));
}

TEST_F(BlurFadeTest, NegativeAndAbsentBlurMeanNone) {
    OptionSet options;
    options.setInteger("time", 100);
    options.setInteger("blur1", -5);
    options.setText("blur2y", "-0x10");
    options.setVoid("blur2x");
    auto run = startBlur(options);
    renderFrame(*run, 0, *first_, *second_);
    // Phase is 255 * 30 / 100 = 76. A negative integer, negative hex text and a void value all
    // give radius 0.
    EXPECT_EQ(renderFrame(*run, 30, *first_, *second_), expectedFrame(a_, b_, {0, 0, 0, 0}, 76));
}

TEST_F(BlurFadeTest, UnchangedRadiiReuseTheBlurredImages) {
    OptionSet options;
    options.setInteger("time", 1000);
    options.setInteger("blur1", 2);
    options.setInteger("blur2", 2);
    auto run = startBlur(options);
    renderFrame(*run, 0, *first_, *second_);
    renderFrame(*run, 10, *first_, *second_); // radii 0 and 1
    first_->resetRowReads();
    second_->resetRowReads();
    // Elapsed 10 -> 20: radius1 stays 0, radius2 stays 1 (2 * 980 / 1000).
    // The sources change meanwhile, but the cached blurs are kept.
    first_->assign(solidPicture(kWidth, kHeight, 0xFF000000u));
    second_->assign(solidPicture(kWidth, kHeight, 0xFF000000u));
    // Phase is 255 * 20 / 1000 = 5. The expected frame uses the old sources a_ and b_, so a match
    // shows the cached blurs were reused.
    EXPECT_EQ(renderFrame(*run, 20, *first_, *second_), expectedFrame(a_, b_, {0, 0, 1, 1}, 5));
    // Zero row reads on both sources means neither image was read again once the radii stayed the
    // same.
    EXPECT_EQ(first_->rowReads(), 0);
    EXPECT_EQ(second_->rowReads(), 0);
}

TEST_F(BlurFadeTest, BandsAndRectanglesEqualTheWholeFrame) {
    OptionSet options;
    options.setInteger("time", 300);
    options.setInteger("blur1x", 3);
    options.setInteger("blur1y", 1);
    options.setInteger("blur2", 5);
    auto run = startBlur(options);
    std::mt19937 random(2);
    // The ticks include 299, just before the end, and 300, exactly at it, as well as the start.
    for (tjs_uint64 tick : {0, 70, 150, 299, 300}) {
        const Picture whole = renderFrame(*run, tick, *first_, *second_, kWholeFrame);
        // Each band setting must produce exactly the pixels of the whole-frame render at the same
        // tick.
        for (int band : {1, 4, 16})
            EXPECT_EQ(renderFrame(*run, tick, *first_, *second_, band), whole) << band;
        HostImage destination(kWidth, kHeight, 0, true);
        EXPECT_EQ(renderInRectangles(*run, tick, *first_, *second_, destination, random, 6, 11),
                  whole)
            << "tick " << tick;
    }
}

TEST_F(BlurFadeTest, ZeroDurationEndsBlurredAtOnce) {
    OptionSet options;
    options.setInteger("time", 0);
    options.setInteger("blur1", 3);
    options.setInteger("blur2", 4);
    auto run = startBlur(options);
    HostImage destination(kWidth, kHeight);
    // With a duration of 0, tick 9 is already past the end, so the first image is blurred at its
    // full radius 3, the second at 0, and the phase is 255.
    EXPECT_EQ(run->frame(9, *first_, *second_, destination), 2);
    EXPECT_EQ(destination.picture(), expectedFrame(a_, b_, {3, 3, 0, 0}, 255));
}

TEST_F(BlurFadeTest, ImagesTooLargeForTheBuffersFailCreation) {
    // 40000 x 40000 pixels need 6.4 GB a buffer: more than 32 bits of bytes.
    // Nothing is thrown to the engine: creation fails with -1.
    OptionSet options;
    options.setInteger("time", 10);
    // The live variant count is compared after the failed creation, so any variant made during
    // creation must be released again.
    const int liveBefore = liveVariantCount();
    iTVPBaseTransHandler* handler = nullptr;
    tjs_int kind1 = 0, kind2 = 0;
    EXPECT_EQ(session_->engine()
                  .provider("blurfade")
                  ->createHandler(&options, nullptr, 0, 40000, 40000, 40000, 40000, &kind1, &kind2,
                                  &handler),
              -1);
    // A failed creation must also leave the handler pointer null.
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(liveVariantCount(), liveBefore);
}

TEST_F(BlurFadeTest, WindowsTooLargeForExactMeansFailCreation) {
    // 4200 x 4200 windows hold 17640000 pixels, past the 16843009 that 32-bit
    // sums allow; 4100 x 4100 (16810000) still fit.
    for (const auto& [radius, result] : {std::pair{2100, -1}, std::pair{2049, 0}}) {
        OptionSet options;
        options.setInteger("time", 10);
        options.setInteger("blur2", radius);
        Creation creation = createHandler(session_->engine().provider("blurfade"), &options,
                                          nullptr, 4200, 4200, 4200, 4200);
        EXPECT_EQ(creation.result, result) << radius;
        if (creation.handler)
            creation.handler->releaseReference();
    }
}

#if TAVRELLE_TEST_X86_FLOATING_POINT
TEST_F(BlurFadeTest, EngineFloatingPointSettingsChangeNoFrame) {
    // Windows of a whole row of 26214 pixels, whose means lie on and just
    // below whole numbers: the divisions are exact only in double precision
    // rounded to nearest. At tick 0 the first image, transparent, shows the
    // second one blurred over its whole rows (alpha 0). Under every rounding
    // an engine may choose the frame stays the same, and every call leaves
    // the engine's settings as they were.
    const int w = 26214;
    // Each row holds pixels whose channel sums make the listed quotients, on a multiple of the
    // width or just below the next one.
    const tavrelle::RowsWithSums rows = tavrelle::rowsWithSums(w, {0, 1, 127, 128, 253, 254, 255});
    Picture b(w, rows.height), expected(w, rows.height);
    b.pixels = rows.pixels;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        expected.pixels[i] = rows.rowMeans[i] & 0x00FFFFFFu;
    HostImage first(Picture(w, rows.height, 0)), second(b);
    // Each call starts a fresh run. blur2x 30000 is wider than the 26214-pixel row, so every
    // window covers the whole row.
    auto startWholeRows = [&] {
        OptionSet options;
        options.setInteger("time", 1000);
        options.setInteger("blur2x", 30000);
        return start("blurfade", options, w, rows.height);
    };
    auto usual = startWholeRows();
    // The default floating-point settings must already give the exact means before any rounding
    // mode is tried.
    ASSERT_EQ(renderFrame(*usual, 0, first, second), expected);
    for (const EngineFloatingPoint::Rounding rounding : kEngineRoundings) {
        SCOPED_TRACE(roundingName(rounding));
        // `intact` is checked after the run starts and after a frame is rendered, so neither step
        // may leave the engine's settings changed.
        EngineFloatingPoint engine(rounding);
        auto run = startWholeRows();
        EXPECT_TRUE(engine.intact());
        EXPECT_EQ(renderFrame(*run, 0, first, second), expected);
        EXPECT_TRUE(engine.intact());
    }
}
#endif

} // namespace
} // namespace tavrelle_test
