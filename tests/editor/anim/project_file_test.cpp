// The ".kasd" project file, byte for byte, and what its reader makes of
// damaged files.
#include "anim/project_file.h"
#include "common/little_endian.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvale {
namespace {

// Writes each value as a four-byte little-endian int32 through ByteWriter, in order, so expected
// files can be spelled as lists of numbers.
std::vector<uint8_t> ints(std::initializer_list<int32_t> values) {
    ByteWriter w;
    for (int32_t v : values)
        w.writeInt32(v);
    return w.take();
}

// Takes a by value and appends b to it, so test files can be assembled from pieces with +.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The 90-byte file of one looping segment "run" with two keyframes.
std::vector<uint8_t> runFile() {
    // Traced layout: count 1, label length 3 in UTF-16 units, "run" as six bytes low byte first,
    // nine ints (origin 0,0; cell 32x48; spacing 0,0; 4 per row; 1 row; 6 frames), loop byte 1
    // plus three zero bytes, keyframe count 2, then two keyframes of frame, cell, x, y: 8 + 6 + 36
    // + 4 + 36 = 90.
    return ints({1, 3}) + std::vector<uint8_t>{0x72, 0, 0x75, 0, 0x6E, 0} +
           ints({0, 0, 32, 48, 0, 0, 4, 1, 6}) + std::vector<uint8_t>{1, 0, 0, 0} +
           ints({2, 0, 0, 10, 20, 3, 1, 10, 20});
}

// Builds through the public setters the same segment that the 90-byte file describes, so the
// writer and the reader are checked against one value.
SegmentTable runTable() {
    SegmentTable table;
    AnimSegment s;
    s.cellWidth = 32;
    s.cellHeight = 48;
    s.cellsPerRow = 4;
    s.rowCount = 1;
    s.setFrameCount(6, true);
    s.setKeyframe(0, 0, 10, 20);
    s.setKeyframe(3, 1, 10, 20);
    table.put(u"run", s);
    return table;
}

// Collects labels in the table's forEach order, which is the order the writer emits and a reload
// must reproduce.
std::vector<std::u16string> labels(const SegmentTable& table) {
    std::vector<std::u16string> names;
    table.forEach([&](const std::u16string& name, const AnimSegment&) { names.push_back(name); });
    return names;
}

// Compares every field the file stores, including the loop value itself and the whole keyframe
// list.
bool sameSegment(const AnimSegment& a, const AnimSegment& b) {
    return a.originX == b.originX && a.originY == b.originY && a.cellWidth == b.cellWidth &&
           a.cellHeight == b.cellHeight && a.hSpacing == b.hSpacing && a.vSpacing == b.vSpacing &&
           a.cellsPerRow == b.cellsPerRow && a.rowCount == b.rowCount &&
           a.frameCount() == b.frameCount() && a.loop() == b.loop() &&
           a.keyframes() == b.keyframes();
}

TEST(ProjectFile, WritesTheRunExample) {
    const std::vector<uint8_t> bytes = writeProject(runTable());
    ASSERT_EQ(bytes.size(), 90u);
    EXPECT_EQ(bytes, runFile());
}

TEST(ProjectFile, ReadsTheRunExample) {
    const std::vector<uint8_t> file = runFile();
    SegmentTable table;
    const ProjectRead read = readProject(file.data(), file.size(), table);
    EXPECT_EQ(read.segments, 1u);
    EXPECT_TRUE(read.whole);
    ASSERT_NE(table.find(u"run"), nullptr);
    EXPECT_TRUE(sameSegment(*table.find(u"run"), *runTable().find(u"run")));
}

// An empty table writes nothing but the segment count 0.
TEST(ProjectFile, EmptyTableIsFourBytes) {
    EXPECT_EQ(writeProject(SegmentTable()), ints({0}));
}

TEST(ProjectFile, RoundTripKeepsSegmentsAndOrder) {
    // run and idle share bucket 5; a reload must not swap them.
    SegmentTable table;
    // Labels with non-ASCII characters check that the length counts UTF-16 units. n varies every
    // field, giving negative origins and spacings, a first segment with zero frames, alternating
    // loop flags and keyframes whose cell is -1.
    const std::u16string names[] = {u"walk", u"run", u"idle", u"走路", u"待机", u"a"};
    int32_t n = 0;
    for (const std::u16string& name : names) {
        AnimSegment s;
        s.originX = -n;
        s.originY = n * 3;
        s.cellWidth = 10 + n;
        s.cellHeight = 20;
        s.hSpacing = -2;
        s.vSpacing = 1;
        s.cellsPerRow = 3;
        s.rowCount = 2;
        s.setFrameCount(n * 4, n % 2 == 1);
        if (n > 0)
            s.setKeyframe(n, -1, -7, 9);
        table.put(name, s);
        ++n;
    }
    const std::vector<uint8_t> bytes = writeProject(table);
    SegmentTable loaded;
    readProject(bytes.data(), bytes.size(), loaded);
    EXPECT_EQ(labels(loaded), labels(table));
    table.forEach([&](const std::u16string& name, const AnimSegment& s) {
        ASSERT_NE(loaded.find(name), nullptr);
        EXPECT_TRUE(sameSegment(*loaded.find(name), s));
    });
    EXPECT_EQ(writeProject(loaded), bytes) << "a second save writes the same file";
}

TEST(ProjectFile, LoopByteIsKeptAsRead) {
    std::vector<uint8_t> file = runFile();
    // Offset 50 = 8 + 6 + 36 is the first of the four loop bytes, and 51 is the next one.
    file[50] = 7;
    file[51] = 0xAA; // bytes without meaning are ignored and written as 0
    SegmentTable table;
    readProject(file.data(), file.size(), table);
    // The loop value comes back as the byte 7, not folded to 1.
    EXPECT_EQ(table.find(u"run")->loop(), 7);
    std::vector<uint8_t> again = writeProject(table);
    EXPECT_EQ(again[50], 7);
    EXPECT_EQ(again[51], 0);
}

TEST(ProjectFile, RepeatedLabelsAndFramesKeepTheLastRead) {
    // Builds one record: the label, nine ints ending in 5 frames, a zero loop word, keys.size() /
    // 4 as the keyframe count, then the raw keys, four ints per keyframe.
    auto segment = [](const std::u16string& label, int32_t width, std::vector<int32_t> keys) {
        ByteWriter w;
        w.writeInt32(static_cast<int32_t>(label.size()));
        w.writeUtf16(label);
        for (int32_t v : {0, 0, width, 8, 0, 0, 2, 2, 5})
            w.writeInt32(v);
        w.writeInt32(0);
        w.writeInt32(static_cast<int32_t>(keys.size() / 4));
        for (int32_t v : keys)
            w.writeInt32(v);
        return w.take();
    };
    const std::vector<uint8_t> file = ints({3}) + segment(u"run", 1, {2, 1, 0, 0, 2, 9, 0, 0}) +
                                      segment(u"idle", 2, {}) + segment(u"run", 3, {4, 5, 6, 7});
    SegmentTable table;
    // segments counts every record read, duplicates included, so it is 3 although the table ends
    // with two labels.
    EXPECT_EQ(readProject(file.data(), file.size(), table).segments, 3u);
    // "run" stays ahead of "idle" even though its last record was read after "idle".
    EXPECT_EQ(labels(table), (std::vector<std::u16string>{u"run", u"idle"}));
    const AnimSegment& run = *table.find(u"run");
    // The later "run" replaces the earlier one whole: width 3 and only its keyframe at frame 4,
    // with no merge of the first record's keyframes.
    EXPECT_EQ(run.cellWidth, 3);
    EXPECT_EQ(run.keyframes().size(), 1u);
    EXPECT_EQ(run.keyframeAt(4)->cell, 5);
    // Within one segment, a repeated frame index keeps the entry read last.
    const std::vector<uint8_t> first = ints({1}) + segment(u"x", 1, {2, 1, 0, 0, 2, 9, 0, 0});
    SegmentTable single;
    readProject(first.data(), first.size(), single);
    EXPECT_EQ(single.find(u"x")->keyframeAt(2)->cell, 9);
}

TEST(ProjectFile, FileCutAnywhereKeepsTheSegmentsReadWholeAndIsDamaged) {
    SegmentTable table = runTable();
    AnimSegment idle;
    idle.setFrameCount(2, false);
    idle.setKeyframe(1, 3, 4, 5);
    table.put(u"idle", idle);
    const std::vector<uint8_t> bytes = writeProject(table); // idle (bucket 5) first
    // End of the first record, idle: count 4, label length 4, "idle" 8, nine ints plus loop word
    // 40, keyframe count 4, one keyframe 16, in all 76.
    const size_t firstEnd = 4 + 4 + 8 + 40 + 4 + 16;
    // Every prefix shorter than the full file must be flagged as not whole. Only prefixes reaching
    // byte 76 keep idle, and run never survives a cut because its record ends at the file's end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SegmentTable loaded;
        const ProjectRead read = readProject(bytes.data(), cut, loaded);
        const size_t expected = cut >= firstEnd ? 1u : 0u;
        ASSERT_EQ(read.segments, expected) << "cut at " << cut;
        ASSERT_EQ(loaded.size(), expected);
        ASSERT_FALSE(read.whole) << "cut at " << cut;
    }
    SegmentTable loaded;
    EXPECT_TRUE(readProject(bytes.data(), bytes.size(), loaded).whole);
    // A byte more than the records is damage too: a save would drop it.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    SegmentTable again;
    const ProjectRead read = readProject(longer.data(), longer.size(), again);
    EXPECT_EQ(read.segments, 2u);
    EXPECT_FALSE(read.whole);
}

TEST(ProjectFile, MalformedCountsAndIndices) {
    // Eight ints from origin to row count; each case then supplies the frame count, the loop word
    // and the keyframe count.
    const std::vector<uint8_t> header = ints({0, 0, 32, 48, 0, 0, 4, 1});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        size_t segments;
        int32_t frameCount; // of segment "a" when read
        size_t keyframes;
        bool whole;
    };
    // Label length 1, then "a" as one UTF-16 unit.
    const std::vector<uint8_t> labelA = ints({1}) + std::vector<uint8_t>{'a', 0};
    // A negative frame count reads as 0 frames, which drops the keyframe at 0 but leaves the file
    // whole. Keyframe indices 4 and -1 fall outside 4 frames and are dropped. A segment count
    // larger than the records present keeps what was read. A negative or oversized keyframe count
    // discards that segment.
    const Case cases[] = {
        {"negative segment count", ints({-1}) + labelA + header + ints({1, 0, 0}), 0, 0, 0, false},
        {"huge segment count", ints({2147483647}) + labelA + header + ints({1, 0, 0}), 1, 1, 0,
         false},
        {"negative label length", ints({1, -2}) + header + ints({1, 0, 0}), 0, 0, 0, false},
        {"label longer than the file", ints({1, 1000000}) + header, 0, 0, 0, false},
        {"negative frame count", ints({1}) + labelA + header + ints({-6, 0, 1, 0, 1, 2, 3}), 1, 0,
         0, true},
        {"frame count 2^31 - 1",
         ints({1}) + labelA + header + ints({2147483647, 0, 1, 2147483646, 1, 2, 3}), 1, 2147483647,
         1, true},
        {"keyframe index outside",
         ints({1}) + labelA + header + ints({4, 0, 3, 4, 1, 1, 1, -1, 1, 1, 1, 2, 7, 7, 7}), 1, 4,
         1, true},
        {"negative keyframe count", ints({1}) + labelA + header + ints({4, 0, -1}), 0, 0, 0, false},
        {"huge keyframe count", ints({1}) + labelA + header + ints({4, 0, 2147483647, 1, 1, 1, 1}),
         0, 0, 0, false},
        {"empty file", {}, 0, 0, 0, false},
        {"no segments", ints({0}), 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SegmentTable table;
        const ProjectRead read = readProject(c.file.data(), c.file.size(), table);
        EXPECT_EQ(read.segments, c.segments) << c.name;
        EXPECT_EQ(read.whole, c.whole) << c.name;
        // Field checks run only where a segment was expected, since a failed read leaves no "a".
        if (c.segments > 0) {
            ASSERT_NE(table.find(u"a"), nullptr) << c.name;
            EXPECT_EQ(table.find(u"a")->frameCount(), c.frameCount) << c.name;
            EXPECT_EQ(table.find(u"a")->keyframes().size(), c.keyframes) << c.name;
        }
    }
}

} // namespace
} // namespace quorvale
