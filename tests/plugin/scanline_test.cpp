// "scanline" through the stand-in engine.
#include "host_fixture.h"
#include "probe_image.h"

#include <random>

namespace tavrelle_test {
namespace {

/// The whole frame for split `split`, straight from the row table: an even
/// row shows the second image left of the split and the first image moved
/// right by it, an odd row the first image moved left, then the second.
Picture expectedFrame(const Picture& first, const Picture& second, int split) {
    const int w = first.width;
    Picture out(w, first.height);
    for (int r = 0; r < first.height; ++r)
        for (int c = 0; c < w; ++c) {
            if (r % 2 == 0)
                out.at(c, r) = c < split ? second.at(c, r) : first.at(c - split, r);
            else
                out.at(c, r) = c < w - split ? first.at(c + split, r) : second.at(c, r);
        }
    return out;
}

class ScanLineTest : public PluginTest {
protected:
    std::unique_ptr<TransitionRun> startScanLine(int width, int height, tjs_uint64 duration = 255) {
        OptionSet options;
        options.setInteger("time", static_cast<tTVInteger>(duration));
        return start("scanline", options, width, height);
    }
};

TEST_F(ScanLineTest, PhaseZeroIsTheFirstImageAnd255TheSecond) {
    const Picture a = randomPicture(13, 6, 1), b = randomPicture(13, 6, 2);
    HostImage first(a), second(b);
    auto run = startScanLine(13, 6);
    EXPECT_EQ(renderFrame(*run, 1000, first, second), a);
    EXPECT_EQ(renderFrame(*run, 1255, first, second), b);
}

TEST_F(ScanLineTest, SplitFollowsThePhase) {
    // Width 10 at phase 128: split 5. Width 7 at phase 200: split 1400 / 255 = 5.
    struct Case {
        int width;
        tjs_uint64 phase;
        int split;
    };
    for (const Case& c : {Case{10, 128, 5}, Case{7, 200, 5}, Case{255, 1, 1}, Case{3, 254, 2}}) {
        const Picture a = randomPicture(c.width, 4, 3), b = randomPicture(c.width, 4, 4);
        HostImage first(a), second(b);
        auto run = startScanLine(c.width, 4);
        renderFrame(*run, 0, first, second);
        EXPECT_EQ(renderFrame(*run, c.phase, first, second), expectedFrame(a, b, c.split))
            << "width " << c.width << " phase " << c.phase;
    }
}

TEST_F(ScanLineTest, EvenRowsSlideRightAndOddRowsLeft) {
    // Width 10, phase 128: even row = second 0..4, then first 0..4; odd row =
    // first 5..9, then second 5..9.
    Picture a(10, 2), b(10, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) {
            a.at(x, y) = 0xFFA00000u + x;
            b.at(x, y) = 0xFFB00000u + x;
        }
    HostImage first(a), second(b);
    auto run = startScanLine(10, 2);
    renderFrame(*run, 0, first, second);
    const Picture frame = renderFrame(*run, 128, first, second);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(frame.at(x, 0), x < 5 ? 0xFFB00000u + x : 0xFFA00000u + (x - 5)) << x;
        EXPECT_EQ(frame.at(x, 1), x < 5 ? 0xFFA00000u + (x + 5) : 0xFFB00000u + x) << x;
    }
}

TEST_F(ScanLineTest, BandsAndRectanglesEqualTheWholeFrame) {
    const int w = 37, h = 23;
    const Picture a = randomPicture(w, h, 5), b = randomPicture(w, h, 6);
    HostImage first(a), second(b);
    auto run = startScanLine(w, h);
    std::mt19937 random(7);
    for (tjs_uint64 tick : {0, 1, 64, 128, 200, 254, 255}) {
        const Picture whole = renderFrame(*run, tick, first, second, kWholeFrame);
        for (int band : {1, 2, 3, 7, 100})
            EXPECT_EQ(renderFrame(*run, tick, first, second, band), whole) << band;

        // The frame cut into random rectangles, each written where it belongs.
        HostImage destination(w, h, 2, true);
        EXPECT_EQ(renderInRectangles(*run, tick, first, second, destination, random, 5, 9), whole)
            << "tick " << tick;
    }
}

TEST_F(ScanLineTest, RectangleIsWrittenAtItsDestinationOffset) {
    // Source rows 4, 5, 6 (even, odd, even) written to destination rows 0..2.
    const int w = 8, h = 10;
    const Picture a = randomPicture(w, h, 8), b = randomPicture(w, h, 9);
    HostImage first(a), second(b);
    auto run = startScanLine(w, h);
    run->handler()->startUpdate(0);
    run->handler()->startUpdate(96); // split 8 * 96 / 255 = 3
    HostImage destination(w, 3);
    run->region(first, second, destination, 0, 4, w, 3, 0, 0);
    const Picture expected = expectedFrame(a, b, 3);
    for (int i = 0; i < 3; ++i)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(destination.row(i)[x], expected.at(x, 4 + i)) << x << "," << i;
}

TEST_F(ScanLineTest, EachSourceRowIsAskedForOnce) {
    // A region asks for its first two rows at their turn and every other
    // row, and the rows up to two below it that the image has, once, two
    // rows ahead: rows 8..15 of 17 ask for 8, 9 and 10..16.
    const int w = 40, h = 17;
    const Picture a = randomPicture(w, h, 12), b = randomPicture(w, h, 13);
    auto run = startScanLine(w, h);
    run->handler()->startUpdate(0);
    run->handler()->startUpdate(96);
    struct Case {
        int y, rows, reads;
    };
    for (const Case c : {Case{0, h, h}, Case{0, 8, 10}, Case{8, 8, 9}, Case{16, 1, 1}}) {
        HostImage first(a), second(b), destination(w, h);
        ASSERT_EQ(run->region(first, second, destination, 0, c.y, w, c.rows, 0, c.y), 0);
        EXPECT_EQ(first.rowReads(), c.reads) << "rows " << c.y << " + " << c.rows;
        EXPECT_EQ(second.rowReads(), c.reads) << "rows " << c.y << " + " << c.rows;
    }
}

TEST_F(ScanLineTest, RowsAskedForOnlyAheadMayFail) {
    // A stripe of rows 0..7 asks for rows 8 and 9 of each source only to
    // have them fetched while it copies: that they cannot be read is no
    // failure of the stripe.
    const int w = 40, h = 17;
    const Picture a = randomPicture(w, h, 10), b = randomPicture(w, h, 11);
    const Picture expected = expectedFrame(a, b, w * 96 / 255);
    auto run = startScanLine(w, h);
    run->handler()->startUpdate(0);
    run->handler()->startUpdate(96);
    for (const bool failFirst : {true, false})
        for (const int row : {8, 9})
            for (const tjs_error error : {-5, 0}) {
                SCOPED_TRACE(::testing::Message() << (failFirst ? "first" : "second") << " row "
                                                  << row << " error " << error);
                ProbeImage first(a), second(b), destination(w, 8);
                (failFirst ? first : second).failRow(row, error);
                ASSERT_EQ(run->region(first, second, destination, 0, 0, w, 8, 0, 0), 0);
                const Picture stripe = destination.picture();
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(stripe.at(x, y), expected.at(x, y)) << x << "," << y;
                EXPECT_TRUE(destination.guardsIntact());
            }
}

} // namespace
} // namespace tavrelle_test
