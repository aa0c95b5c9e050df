// Regions as any engine may hand them, through the real Tavrelle.so: regions
// that overhang the image or the destination are clipped (guard bands of
// canary pixels around every image show any write outside it), and failing
// row requests end the call with their error.
#include "host_fixture.h"
#include "image_loader.h"
#include "probe_image.h"

#include <climits>
#include <cstdint>

namespace tavrelle_test {
namespace {

constexpr int kWidth = 23;
constexpr int kHeight = 17;

/// A transition with options and a tick.
struct Transition {
    const char* name;
    std::vector<std::pair<const char*, const char*>> options;
    tjs_uint64 tick;
};

void PrintTo(const Transition& t, std::ostream* os) {
    *os << t.name;
}

const Transition kTransitions[] = {
    {"scanline", {}, 100},
    {"blurfade", {{"blur1", "2"}, {"blur2", "3"}}, 100},
    {"zoomfade", {{"zoom1", "37"}, {"zoom2", "310"}}, 77},
    {"3duniversal", {{"rule", "rule"}}, 128},
};

class RegionTest : public PluginTest, public ::testing::WithParamInterface<Transition> {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // Every third pixel of the first image is fully transparent, so that
        // "zoomfade" shows the second image's colours there.
        first_ = randomPicture(kWidth, kHeight, 31);
        for (size_t i = 0; i < first_.pixels.size(); i += 3)
            first_.pixels[i] &= 0x00FFFFFFu;
        second_ = randomPicture(kWidth, kHeight, 32);
        loader_.add("rule", randomPicture(kWidth, kHeight, 33));
    }

    /// A handler of the transition, at its tick (after a first frame at 0).
    std::unique_ptr<TransitionRun> startAtTick() {
        const Transition& t = GetParam();
        OptionSet options;
        options.setInteger("time", 255);
        for (const auto& [key, value] : t.options)
            options.setText(key, value);
        auto run = start(t.name, options, kWidth, kHeight, &loader_);
        if (run) {
            run->handler()->startUpdate(0);
            run->handler()->startUpdate(t.tick);
        }
        return run;
    }

    /// The whole frame at the transition's tick, from a handler of its own.
    Picture wholeFrame() {
        auto run = startAtTick();
        ProbeImage first(first_), second(second_), destination(kWidth, kHeight);
        EXPECT_EQ(run->region(first, second, destination, 0, 0, kWidth, kHeight, 0, 0), 0);
        return destination.picture();
    }

    Picture first_, second_;
    MemoryImageLoader loader_;
};

/// A region (source offsets equal to x, y) written at destinationX,
/// destinationY into a destination of destinationWidth x destinationHeight
/// (0: the image's size).
struct Overhang {
    const char* name;
    int x, y, width, height;
    int destinationX, destinationY;
    int destinationWidth = 0, destinationHeight = 0;
};

const Overhang kOverhangs[] = {
    {"inside", 3, 2, 10, 8, 3, 2},
    {"left edge", -4, 3, 10, 5, -4, 3},
    {"top edge", 5, -3, 6, 7, 5, -3},
    {"right edge", 18, 4, 12, 3, 18, 4},
    {"bottom edge", 2, 14, 8, 9, 2, 14},
    {"every edge", -6, -5, kWidth + 12, kHeight + 10, -6, -5},
    {"destination left and top", 5, 6, 8, 7, -3, -2},
    {"smaller destination", 0, 0, kWidth, kHeight, 4, 3, 10, 6},
    {"larger destination", 0, 0, kWidth, kHeight, 6, 5, 40, 30},
    // The image's edges cut the region where the destination has room.
    {"image right and bottom in a larger destination", 18, 12, 12, 9, 2, 3, 40, 30},
    {"image left and top in a larger destination", -4, -3, 10, 8, 6, 5, 40, 30},
    {"wholly right", kWidth, 0, 5, 5, kWidth, 0},
    {"wholly left", -10, 2, 10, 4, -10, 2},
    {"wholly below", 0, kHeight, kWidth, 3, 0, kHeight},
    {"wholly above", 0, -3, kWidth, 3, 0, -3},
    {"destination wholly outside", 0, 0, 5, 5, 30, 0},
    {"no columns", 3, 3, 0, 5, 3, 3},
    {"negative height", 3, 3, 5, -2, 3, 3},
    {"largest size", -1, -1, INT_MAX, INT_MAX, -1, -1},
    {"largest start", INT_MAX - 2, 0, INT_MAX, 5, 0, 0},
    {"smallest start", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
};

TEST_P(RegionTest, OverhangingRegionsWriteOnlyInsideImageAndDestination) {
    const Picture whole = wholeFrame();
    auto run = startAtTick();
    ASSERT_TRUE(run);
    for (const Overhang& c : kOverhangs)
        for (bool bottomUp : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bottomUp ? ", bottom-up destination" : ""));
            const int dw = c.destinationWidth ? c.destinationWidth : kWidth;
            const int dh = c.destinationHeight ? c.destinationHeight : kHeight;
            ProbeImage first(first_), second(second_), destination(dw, dh, bottomUp);
            EXPECT_EQ(run->region(first, second, destination, c.x, c.y, c.width, c.height,
                                  c.destinationX, c.destinationY),
                      0);
            // Destination pixel (u, v) shows region pixel (u - destinationX,
            // v - destinationY) when that lies in the region and in the image.
            Picture expected(dw, dh, ProbeImage::kCanary);
            for (int v = 0; v < dh; ++v)
                for (int u = 0; u < dw; ++u) {
                    const int64_t j = int64_t{u} - c.destinationX, i = int64_t{v} - c.destinationY;
                    const int64_t sx = c.x + j, sy = c.y + i;
                    if (j >= 0 && j < c.width && i >= 0 && i < c.height && sx >= 0 && sx < kWidth &&
                        sy >= 0 && sy < kHeight)
                        expected.at(u, v) = whole.at(static_cast<int>(sx), static_cast<int>(sy));
                }
            EXPECT_EQ(destination.picture(), expected);
            EXPECT_TRUE(destination.guardsIntact());
            EXPECT_EQ(destination.outsideRequests(), 0);
            EXPECT_EQ(first.outsideRequests() + second.outsideRequests(), 0);
        }
}

TEST_P(RegionTest, RegionWithoutImagesFails) {
    auto run = startAtTick();
    ASSERT_TRUE(run);
    ProbeImage first(first_), second(second_), destination(kWidth, kHeight);
    tTVPDivisibleData data = {0, 0,       kWidth, kHeight, &destination, 0, 0, &first, 0,
                              0, &second, 0,      0};
    auto* handler = run->handler();
    EXPECT_EQ(handler->processRegion(nullptr), -1);
    tTVPDivisibleData noDestination = data, noFirst = data, noSecond = data;
    noDestination.destination = nullptr;
    noFirst.first = nullptr;
    noSecond.second = nullptr;
    for (tTVPDivisibleData* missing : {&noDestination, &noFirst, &noSecond})
        EXPECT_EQ(handler->processRegion(missing), -1);
    // A source smaller than the image would be read past its end.
    ProbeImage narrow(kWidth - 1, kHeight);
    tTVPDivisibleData small = data;
    small.second = &narrow;
    EXPECT_EQ(handler->processRegion(&small), -1);
    EXPECT_EQ(destination.picture(), Picture(kWidth, kHeight, ProbeImage::kCanary));
}

/// Which image's request fails, and how.
struct RowFailure {
    const char* name;
    enum Image { kFirst, kSecond, kDestination } image;
    int row;
    tjs_error error; ///< the engine's result; 0 = a null row under success
    tjs_error expected;
};

const RowFailure kRowFailures[] = {
    {"first source error", RowFailure::kFirst, kHeight / 2, -5, -5},
    {"first source null row", RowFailure::kFirst, kHeight / 2, 0, -1},
    {"second source error", RowFailure::kSecond, kHeight / 2, -7, -7},
    {"second source null row", RowFailure::kSecond, kHeight / 2, 0, -1},
    {"destination error", RowFailure::kDestination, 0, -9, -9},
    {"destination null row", RowFailure::kDestination, 0, 0, -1},
};

TEST_P(RegionTest, FailingRowRequestEndsTheCallWithItsError) {
    const Picture whole = wholeFrame();
    for (const RowFailure& c : kRowFailures) {
        SCOPED_TRACE(c.name);
        auto run = startAtTick();
        ASSERT_TRUE(run);
        ProbeImage first(first_), second(second_), destination(kWidth, kHeight);
        ProbeImage& failing = c.image == RowFailure::kFirst    ? first
                              : c.image == RowFailure::kSecond ? second
                                                               : destination;
        failing.failRow(c.row, c.error);
        EXPECT_EQ(run->region(first, second, destination, 0, 0, kWidth, kHeight, 0, 0), c.expected);
        EXPECT_TRUE(destination.guardsIntact());
        // Once the engine answers again, the frame is whole: nothing half
        // built was kept.
        failing.clearFailures();
        EXPECT_EQ(run->region(first, second, destination, 0, 0, kWidth, kHeight, 0, 0), 0);
        EXPECT_EQ(destination.picture(), whole);
    }
}

TEST_P(RegionTest, FailingSizeQueryEndsTheCallWithItsError) {
    auto run = startAtTick();
    ASSERT_TRUE(run);
    ProbeImage first(first_), second(second_), destination(kWidth, kHeight);
    for (ProbeImage* image : {&first, &second, &destination}) {
        image->failSize(-3);
        EXPECT_EQ(run->region(first, second, destination, 0, 0, kWidth, kHeight, 0, 0), -3);
        image->clearFailures();
    }
    EXPECT_EQ(destination.picture(), Picture(kWidth, kHeight, ProbeImage::kCanary));
}

TEST_P(RegionTest, FailingPitchQueryEndsTheCallOrLeavesTheFrameWhole) {
    // A transition that reaches its destination rows through the pitch ends
    // the call with the engine's error and writes nothing; one that asks
    // for every row does not need the pitch and gives the whole frame.
    const Picture whole = wholeFrame();
    auto run = startAtTick();
    ASSERT_TRUE(run);
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up destination" : "top-down destination");
        ProbeImage first(first_), second(second_), destination(kWidth, kHeight, bottomUp);
        destination.failPitch(-8);
        const tjs_error result =
            run->region(first, second, destination, 0, 0, kWidth, kHeight, 0, 0);
        if (result == 0) {
            EXPECT_EQ(destination.picture(), whole);
        } else {
            EXPECT_EQ(result, -8);
            EXPECT_EQ(destination.picture(), Picture(kWidth, kHeight, ProbeImage::kCanary));
        }
        EXPECT_TRUE(destination.guardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTransition, RegionTest, ::testing::ValuesIn(kTransitions),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             return name == "3duniversal" ? std::string("universal3d") : name;
                         });

} // namespace
} // namespace tavrelle_test
