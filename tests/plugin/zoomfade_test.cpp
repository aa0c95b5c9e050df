// "zoomfade" through the stand-in engine. The oracle repeats the scaling
// arithmetic step by step (double precision, repeated addition from each
// region's own start), so bands are checked against what they must give.
#include "host_fixture.h"
#include "kernels/crossfade.h"

#include <cmath>

namespace tavrelle_test {
namespace {

int index(double value, int size) {
    const double rounded = std::floor(value + 0.5);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return 0;
    return std::clamp(static_cast<int>(rounded), 0, size - 1);
}

struct Steps {
    double step1, step2;
};

Steps stepsAt(int zoom1, int zoom2, int phase) {
    const double z1 = zoom1 / 100.0, z2 = zoom2 / 100.0;
    return {1.0 / (((z1 - 1.0) * phase) / 255.0 + 1.0), 1.0 / (z2 - (phase * (z2 - 1.0)) / 255.0)};
}

/// One region at (x, y) of size w x h with all offsets (x, y), drawn into `out`.
void expectedRegion(const Picture& a, const Picture& b, Steps s, int phase, int x, int y, int w,
                    int h, Picture& out) {
    const int cx = a.width / 2, cy = a.height / 2;
    double sx1 = x * s.step1 + cx * (1 - s.step1), sy1 = y * s.step1 + cy * (1 - s.step1);
    double sx2 = x * s.step2 + cx * (1 - s.step2), sy2 = y * s.step2 + cy * (1 - s.step2);
    std::vector<int> map1(w), map2(w);
    for (int j = 0; j < w; ++j) {
        map1[j] = index(sx1, a.width);
        sx1 += s.step1;
        map2[j] = index(sx2, a.width);
        sx2 += s.step2;
    }
    for (int i = 0; i < h; ++i) {
        const int r1 = index(sy1, a.height), r2 = index(sy2, a.height);
        for (int j = 0; j < w; ++j)
            out.at(x + j, y + i) =
                tavrelle::crossFadePixel(a.at(map1[j], r1), b.at(map2[j], r2), phase);
        sy1 += s.step1;
        sy2 += s.step2;
    }
}

/// Colour that names its own position; alpha as given.
Picture coordinates(int w, int h, uint32_t alpha) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = alpha << 24 | static_cast<uint32_t>(y) << 12 | static_cast<uint32_t>(x);
    return p;
}
int columnOf(uint32_t pixel) {
    return static_cast<int>(pixel & 0xFFF);
}
int rowOf(uint32_t pixel) {
    return static_cast<int>((pixel >> 12) & 0xFFF);
}

/// Floating point as an engine might set it for its own code: division by
/// zero, invalid operations and overflow trap, results round toward zero,
/// and the x87 unit keeps its full 64-bit mantissa. The usual settings come
/// back on destruction.
class EngineFloatingPoint {
public:
    EngineFloatingPoint() {
        __asm__ __volatile__("fnstcw %0" : "=m"(usualX87_));
        __asm__ __volatile__("stmxcsr %0" : "=m"(usualSse_));
        // x87 control word: masks in bits 0-5 (denormal, underflow and
        // inexact stay masked: 110010b), precision 11b and rounding 11b in
        // bits 8-11. MXCSR: the same masks in bits 7-12, rounding in 13-14.
        x87_ = static_cast<unsigned short>((usualX87_ & ~0x0F3Fu) | 0x0F32u);
        sse_ = (usualSse_ & ~0xFFFFu) | 0x32u << 7 | 0x6000u;
        __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(x87_));
        __asm__ __volatile__("ldmxcsr %0" : : "m"(sse_));
    }
    ~EngineFloatingPoint() {
        __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(usualX87_));
        __asm__ __volatile__("ldmxcsr %0" : : "m"(usualSse_));
    }
    EngineFloatingPoint(const EngineFloatingPoint&) = delete;
    EngineFloatingPoint& operator=(const EngineFloatingPoint&) = delete;

    /// True when both units are set as this engine set them (flags aside).
    bool intact() const {
        unsigned short x87;
        unsigned int sse;
        __asm__ __volatile__("fnstcw %0" : "=m"(x87));
        __asm__ __volatile__("stmxcsr %0" : "=m"(sse));
        return x87 == x87_ && (sse & ~0x3Fu) == (sse_ & ~0x3Fu);
    }

private:
    unsigned short usualX87_, x87_;
    unsigned int usualSse_, sse_;
};

class ZoomFadeTest : public PluginTest {
protected:
    std::unique_ptr<TransitionRun> startZoom(int width, int height, const char* zoom1 = nullptr,
                                             const char* zoom2 = nullptr) {
        OptionSet options;
        options.setInteger("time", 255);
        if (zoom1)
            options.setText("zoom1", zoom1);
        if (zoom2)
            options.setText("zoom2", zoom2);
        return start("zoomfade", options, width, height);
    }
};

TEST_F(ZoomFadeTest, SecondImageStartsAtTwiceItsSize) {
    // Phase 0, 640 x 480: step2 = 0.5, sx2 starts at 160 and sy2 at 120. A
    // transparent first image shows the second image's colour.
    HostImage first(coordinates(640, 480, 0)), second(coordinates(640, 480, 255));
    auto run = startZoom(640, 480);
    const Picture frame = renderFrame(*run, 0, first, second);
    const int expected[] = {160, 161, 161, 162};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(columnOf(frame.at(c, 0)), expected[c]) << c;
    EXPECT_EQ(rowOf(frame.at(0, 0)), 120);
    EXPECT_EQ(rowOf(frame.at(0, 3)), 122);
    EXPECT_EQ(frame.at(0, 0) >> 24, 0u);
}

TEST_F(ZoomFadeTest, PhaseZeroShowsTheFirstImageAndPhase255TheSecond) {
    const Picture a = randomPicture(33, 21, 1, true), b = randomPicture(33, 21, 2, true);
    HostImage first(a), second(b);
    auto run = startZoom(33, 21);
    EXPECT_EQ(renderFrame(*run, 0, first, second), a);
    EXPECT_EQ(renderFrame(*run, 255, first, second), b);
}

TEST_F(ZoomFadeTest, HalfSizeFirstImageRepeatsItsBorders) {
    // "zoom1" = 50 at phase 255: step1 = 2, sx1 starts at -320.
    HostImage first(coordinates(640, 4, 255)), second(solidPicture(640, 4, 0x00000000u));
    auto run = startZoom(640, 4, "50");
    renderFrame(*run, 0, first, second);
    const Picture frame = renderFrame(*run, 255, first, second);
    for (int c = 0; c <= 160; ++c)
        ASSERT_EQ(columnOf(frame.at(c, 1)), 0) << c;
    EXPECT_EQ(columnOf(frame.at(161, 1)), 2);
    EXPECT_EQ(columnOf(frame.at(479, 1)), 638);
    for (int c = 480; c < 640; ++c)
        ASSERT_EQ(columnOf(frame.at(c, 1)), 639) << c;
}

TEST_F(ZoomFadeTest, ZeroZoomSamplesTheCorner) {
    // "zoom1" = 0: at phase 255 the step is infinite and every coordinate
    // counts as below zero.
    HostImage first(coordinates(9, 7, 255)), second(solidPicture(9, 7, 0));
    auto run = startZoom(9, 7, "0");
    renderFrame(*run, 0, first, second);
    const Picture frame = renderFrame(*run, 255, first, second);
    for (uint32_t pixel : frame.pixels)
        ASSERT_EQ(pixel & 0x00FFFFFFu, 0u);
}

TEST_F(ZoomFadeTest, ExtremeZoomsFollowTheArithmetic) {
    const Picture a = randomPicture(15, 11, 3), b = randomPicture(15, 11, 4);
    HostImage first(a), second(b);
    for (const auto& [zoom1, zoom2] : {std::pair<int, int>{0, 200},
                                       {50, 0},
                                       {-300, 100},
                                       {2147483647, -2147483647 - 1},
                                       {1, 1},
                                       {100, 100},
                                       {255, 355}}) {
        auto run = startZoom(15, 11, std::to_string(zoom1).c_str(), std::to_string(zoom2).c_str());
        for (int phase : {0, 1, 100, 254, 255}) {
            Picture expected(15, 11);
            expectedRegion(a, b, stepsAt(zoom1, zoom2, phase), phase, 0, 0, 15, 11, expected);
            EXPECT_EQ(renderFrame(*run, phase, first, second), expected)
                << zoom1 << "/" << zoom2 << " phase " << phase;
        }
    }
}

TEST_F(ZoomFadeTest, LongRowsFollowTheDoubleArithmeticAtEveryPhase) {
    // Coordinates carried through hundreds of additions, from steps that
    // are rarely exact: arithmetic of a wider precision than double (the
    // x87 unit's 64-bit mantissa) rounds them otherwise and lands on other
    // pixels somewhere here.
    const int w = 640, h = 40;
    const Picture a = randomPicture(w, h, 7, true), b = randomPicture(w, h, 8, true);
    HostImage first(a), second(b);
    for (const auto& [zoom1, zoom2] :
         {std::pair<int, int>{100, 200}, {0, 50}, {0, 250}, {33, 133}, {150, 333}, {7, 1001}}) {
        auto run = startZoom(w, h, std::to_string(zoom1).c_str(), std::to_string(zoom2).c_str());
        for (int phase = 0; phase <= 255; phase += 3) {
            Picture expected(w, h);
            expectedRegion(a, b, stepsAt(zoom1, zoom2, phase), phase, 0, 0, w, h, expected);
            ASSERT_EQ(renderFrame(*run, phase, first, second), expected)
                << zoom1 << "/" << zoom2 << " phase " << phase;
        }
    }
}

TEST_F(ZoomFadeTest, EngineFloatingPointSettingsChangeNoFrame) {
    // Zoom 0 divides by zero (an infinite step) and multiplies that step by
    // 0; other zooms give steps that round. Under the engine's settings the
    // frames are those of the usual ones, and every call leaves the
    // engine's settings as they were.
    const int w = 640, h = 24;
    const Picture a = randomPicture(w, h, 9, true), b = randomPicture(w, h, 10, true);
    HostImage first(a), second(b);
    const int phases[] = {0, 6, 77, 200, 254, 255};
    for (const auto& [zoom1, zoom2] :
         {std::pair<const char*, const char*>{"0", "250"}, {"100", "200"}, {"33", "133"}}) {
        std::vector<Picture> usual;
        auto run = startZoom(w, h, zoom1, zoom2);
        for (int phase : phases)
            usual.push_back(renderFrame(*run, phase, first, second));

        EngineFloatingPoint engine;
        auto engineRun = startZoom(w, h, zoom1, zoom2);
        EXPECT_TRUE(engine.intact());
        for (size_t k = 0; k < usual.size(); ++k) {
            EXPECT_EQ(renderFrame(*engineRun, phases[k], first, second), usual[k])
                << zoom1 << "/" << zoom2 << " phase " << phases[k];
            EXPECT_TRUE(engine.intact()) << "phase " << phases[k];
        }
    }
}

TEST_F(ZoomFadeTest, OddWidthCentresOnTheMiddlePixel) {
    // Width 5: cx = 2. At phase 0, step2 = 0.5 and sx2 starts at 1.
    HostImage first(coordinates(5, 5, 0)), second(coordinates(5, 5, 255));
    auto run = startZoom(5, 5);
    const Picture frame = renderFrame(*run, 0, first, second);
    const int expected[] = {1, 2, 2, 3, 3}; // 1, 1.5, 2, 2.5, 3: halves round up
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(columnOf(frame.at(c, 2)), expected[c]) << c;
}

TEST_F(ZoomFadeTest, EachRegionStartsItsOwnArithmetic) {
    const int w = 41, h = 29;
    const Picture a = randomPicture(w, h, 5), b = randomPicture(w, h, 6);
    HostImage first(a, 2), second(b, 0, true);
    auto run = startZoom(w, h, "37", "310");
    for (int phase : {0, 77, 200, 255}) {
        for (int band : {1, 3, 8}) {
            Picture expected(w, h);
            for (int top = 0; top < h; top += band)
                expectedRegion(a, b, stepsAt(37, 310, phase), phase, 0, top, w,
                               std::min(band, h - top), expected);
            EXPECT_EQ(renderFrame(*run, phase, first, second, band), expected)
                << "band " << band << " phase " << phase;
        }
        // A rectangle away from column 0, written at its destination offset.
        HostImage destination(w, h, 1, true);
        destination.assign(Picture(w, h, 0x12345678u));
        run->handler()->startUpdate(phase);
        run->region(first, second, destination, 10, 5, 17, 9, 10, 5);
        Picture expected(w, h, 0x12345678u);
        expectedRegion(a, b, stepsAt(37, 310, phase), phase, 10, 5, 17, 9, expected);
        EXPECT_EQ(destination.picture(), expected) << "phase " << phase;
    }
}

} // namespace
} // namespace tavrelle_test
