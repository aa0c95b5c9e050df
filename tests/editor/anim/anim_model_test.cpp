// Segments, keyframes, the timeline and playback.
#include "anim/playback.h"
#include "anim/segment_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvale {
namespace {

// Tests the segment table and animation segments: cell rectangles from a grid, putting and
// deleting segments by label, frame counts that drop or add keyframe slots, the keyframe held from
// its slot until the next one, and Playback stepping through a segment's frames with and without
// loop. The grid helper builds an AnimGrid with its fields in declaration order. playFrames
// restarts a fresh Playback and records playCell after each step that succeeds.
AnimGrid grid(int32_t originX, int32_t originY, int32_t w, int32_t h, int32_t hs, int32_t vs,
              int32_t perRow, int32_t rows) {
    return AnimGrid{originX, originY, w, h, hs, vs, perRow, rows};
}

TEST(AnimSegment, CellRectangles) {
    SegmentTable table;
    ASSERT_TRUE(putSegment(table, u"a", grid(8, 4, 32, 48, 2, 1, 4, 3)));
    const AnimSegment& s = *table.find(u"a");
    CellRect r;
    ASSERT_TRUE(s.cellRect(5, r)); // column 1, row 1
    // Index 5 with 4 cells per row is 5 / 4 = 1 row and 5 % 4 = 1 column, so left = 8 + 1 * (32 +
    // 2) = 42, top = 4 + 1 * (48 + 1) = 53, right = 42 + 32 = 74 and bottom = 53 + 48 = 101.
    EXPECT_EQ(r.left, 42);
    EXPECT_EQ(r.top, 53);
    EXPECT_EQ(r.right, 74);
    EXPECT_EQ(r.bottom, 101);
    // Negative indices: the remainder takes the index's sign.
    ASSERT_TRUE(s.cellRect(-1, r)); // column -1, row 0
    EXPECT_EQ(r.left, 8 - 34);
    EXPECT_EQ(r.top, 4);
    // -5 / 4 truncates to -1 and -5 % 4 is -1, so both the column and the row step back one pitch
    // from the origin.
    ASSERT_TRUE(s.cellRect(-5, r)); // column -1, row -1
    EXPECT_EQ(r.left, 8 - 34);
    EXPECT_EQ(r.top, 4 - 49);

    AnimSegment single = s;
    single.cellsPerRow = 1; // -1 is column 0, row -1
    ASSERT_TRUE(single.cellRect(-1, r));
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 4 - 49);
    // A zero or negative cells-per-row makes cellRect fail even for index 0.
    for (int32_t perRow : {0, -3}) {
        single.cellsPerRow = perRow;
        EXPECT_FALSE(single.cellRect(0, r)) << perRow;
    }
}

TEST(SegmentTable, PutRejectsEmptyLabelsAndEmptyGrids) {
    SegmentTable table;
    // An empty label, a zero cell width or height, zero cells per row and a negative row count are
    // each refused, and the table stays empty; negative origins and spacings are accepted.
    EXPECT_FALSE(putSegment(table, u"", grid(0, 0, 32, 48, 0, 0, 4, 1)));
    for (const AnimGrid& g : {grid(0, 0, 0, 48, 0, 0, 4, 1), grid(0, 0, 32, 0, 0, 0, 4, 1),
                              grid(0, 0, 32, 48, 0, 0, 0, 1), grid(0, 0, 32, 48, 0, 0, 4, -1)})
        EXPECT_FALSE(putSegment(table, u"run", g));
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(putSegment(table, u"run", grid(-5, -6, 32, 48, -1, -2, 4, 1)));
}

TEST(SegmentTable, PutOnAnExistingLabelKeepsFramesAndLoop) {
    SegmentTable table;
    putSegment(table, u"run", grid(0, 0, 32, 48, 0, 0, 4, 2));
    AnimSegment& s = *table.find(u"run");
    s.setFrameCount(6, true);
    s.setKeyframe(3, 7, 10, 20);
    // Putting on an existing label replaces the grid alone: the frame count, the loop flag and
    // keyframes survive, and a keyframe's cell is not checked against the smaller grid.
    ASSERT_TRUE(putSegment(table, u"run", grid(1, 2, 16, 16, 0, 0, 1, 1)));
    const AnimSegment& after = *table.find(u"run");
    EXPECT_EQ(after.cellWidth, 16);
    EXPECT_EQ(after.frameCount(), 6);
    EXPECT_TRUE(after.loops());
    ASSERT_NE(after.keyframeAt(3), nullptr);
    EXPECT_EQ(after.keyframeAt(3)->cell, 7) << "cell kept though the grid shrank";
    EXPECT_TRUE(deleteSegment(table, u"run"));
    EXPECT_FALSE(deleteSegment(table, u"run"));
}

TEST(AnimSegment, FrameCountDropsAndAddsSlots) {
    AnimSegment s;
    s.setFrameCount(10, false);
    for (int32_t f = 0; f < 10; ++f)
        ASSERT_TRUE(s.setKeyframe(f, f, 0, 0));
    // Shrinking to 4 frames drops the keyframes in slots 4..9; growing back to 10 adds empty slots
    // rather than restoring them.
    s.setFrameCount(4, true);
    EXPECT_EQ(s.keyframes().size(), 4u);
    EXPECT_TRUE(s.loops());
    s.setFrameCount(10, false);
    EXPECT_EQ(s.frameCount(), 10);
    for (int32_t f = 4; f < 10; ++f)
        EXPECT_EQ(s.keyframeAt(f), nullptr) << f;
    // Frames outside 0..frameCount - 1 are refused by both setKeyframe and clearKeyframe.
    EXPECT_FALSE(s.setKeyframe(10, 1, 1, 1));
    EXPECT_FALSE(s.setKeyframe(-1, 1, 1, 1));
    EXPECT_FALSE(s.clearKeyframe(10));
    EXPECT_TRUE(s.clearKeyframe(2));
    EXPECT_EQ(s.keyframeAt(2), nullptr);
}

TEST(AnimSegment, KeyframeInEffect) {
    AnimSegment s;
    s.setFrameCount(10, false);
    s.setKeyframe(3, -1, 5, 6); // no cell, held like any other keyframe
    for (int32_t f = 0; f < 3; ++f)
        EXPECT_EQ(s.keyframeInEffect(f), nullptr) << f;
    for (int32_t f = 3; f < 10; ++f) {
        // The slot is seeded with -9 so the test shows that keyframeInEffect writes it.
        int32_t slot = -9;
        const AnimKeyframe* key = s.keyframeInEffect(f, &slot);
        ASSERT_NE(key, nullptr) << f;
        EXPECT_EQ(slot, 3);
        EXPECT_EQ(key->cell, -1);
    }
    EXPECT_EQ(s.nextKeyframe(0), 3);
    // With no keyframe after frame 3, nextKeyframe returns the frame count, 10.
    EXPECT_EQ(s.nextKeyframe(3), 10);
}

TEST(AnimSegment, HugeDurationsCostNothing) {
    AnimSegment s;
    // Frame counts up to the int32 maximum are accepted, with a keyframe near the end.
    s.setFrameCount(999999999, false);
    EXPECT_TRUE(s.setKeyframe(999999998, 1, 2, 3));
    EXPECT_EQ(s.keyframeInEffect(999999998)->cell, 1);
    s.setFrameCount(2147483647, true);
    EXPECT_EQ(s.frameCount(), 2147483647);
    EXPECT_EQ(s.nextKeyframe(999999998), 2147483647);
    // A negative frame count becomes 0 and drops every keyframe.
    s.setFrameCount(-5, false);
    EXPECT_EQ(s.frameCount(), 0);
    EXPECT_TRUE(s.keyframes().empty());
}

std::vector<int32_t> playFrames(const AnimSegment& s, int steps) {
    Playback playback;
    playback.restart();
    std::vector<int32_t> cells;
    for (int i = 0; i < steps; ++i)
        if (playback.step(&s))
            cells.push_back(playback.playCell);
    return cells;
}

TEST(Playback, ThreeFramesWithAndWithoutLoop) {
    AnimSegment s;
    s.setFrameCount(3, false);
    for (int32_t f = 0; f < 3; ++f)
        s.setKeyframe(f, 10 + f, 0, 0);
    // Without loop, the last cell, 12, repeats once the frames run out; with loop, playback wraps
    // back to frame 0.
    EXPECT_EQ(playFrames(s, 6), (std::vector<int32_t>{10, 11, 12, 12, 12, 12}));
    s.setFrameCount(3, true);
    EXPECT_EQ(playFrames(s, 6), (std::vector<int32_t>{10, 11, 12, 10, 11, 12}));
}

TEST(Playback, NothingToPlay) {
    Playback playback;
    // A null segment and a segment with no frames both make step fail.
    EXPECT_FALSE(playback.step(nullptr));
    AnimSegment empty;
    EXPECT_FALSE(playback.step(&empty));
    EXPECT_EQ(playback.playCell, -1) << "no cell before any keyframe";
    // Play values carry over into a later segment's frames without keyframes.
    AnimSegment a;
    a.setFrameCount(1, false);
    a.setKeyframe(0, 4, 7, 8);
    ASSERT_TRUE(playback.step(&a));
    AnimSegment b;
    b.setFrameCount(2, false);
    // restart does not reset the play values: frame 0 of b has no keyframe, so cell 4 and
    // destination x 7 stay from a.
    playback.restart();
    ASSERT_TRUE(playback.step(&b));
    EXPECT_EQ(playback.playCell, 4);
    EXPECT_EQ(playback.playDestX, 7);
}

} // namespace
} // namespace quorvale
