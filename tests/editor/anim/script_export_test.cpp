// The ".asd" script, byte for byte.
#include "anim/script_export.h"
#include "common/safe_write.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quorvale {
namespace {

// Builds a one-row segment at origin 0,0 with equal horizontal and vertical spacing and no
// keyframes.
AnimSegment segment(int32_t cellWidth, int32_t cellHeight, int32_t spacing, int32_t perRow,
                    int32_t frames, bool loop) {
    AnimSegment s;
    s.cellWidth = cellWidth;
    s.cellHeight = cellHeight;
    s.hSpacing = spacing;
    s.vSpacing = spacing;
    s.cellsPerRow = perRow;
    s.rowCount = 1;
    s.setFrameCount(frames, loop);
    return s;
}

TEST(ScriptExport, CopyFormExample) {
    SegmentTable table;
    AnimSegment walk = segment(32, 48, 0, 4, 6, true);
    walk.setKeyframe(0, 0, 10, 20);
    walk.setKeyframe(3, 1, 10, 20);
    table.put(u"walk", walk);
    // Each frame waits 20, so keyframes at 0 and 3 of 6 frames give two waits of 60. Cell 1 at 4
    // per row sits at sx = 1 * (32 + 0). Copy form opens with @loadcell, and a looping segment
    // puts @loop after its label and jumps back to it at the end.
    EXPECT_EQ(buildScript(table, ScriptForm::Copy),
              u"@loadcell\r\n\r\n*walk\r\n@loop\r\n"
              u"@copy dx=10 dy=20 sx=0 sy=0 sw=32 sh=48\r\n@wait time=60\r\n"
              u"@copy dx=10 dy=20 sx=32 sy=0 sw=32 sh=48\r\n@wait time=60\r\n"
              u"@jump target=*walk\r\n\r\n");
}

TEST(ScriptExport, ClipFormExample) {
    SegmentTable table;
    AnimSegment idle = segment(32, 48, 2, 2, 8, false);
    idle.setKeyframe(2, 3, 0, 0);
    idle.setKeyframe(5, 2, 0, 0);
    table.put(u"idle", idle);
    // Clip form has no header. Frames 0 and 1 have no keyframe, so a wait of 40 comes first. Cell
    // 3 at 2 per row is column 1, row 1: left = 32 + 2 = 34 and top = 48 + 2 = 50. A segment that
    // does not loop ends with @s.
    EXPECT_EQ(buildScript(table, ScriptForm::Clip),
              u"*idle\r\n@wait time=40\r\n@clip left=34 top=50\r\n@wait time=60\r\n"
              u"@clip left=0 top=50\r\n@wait time=60\r\n@s\r\n\r\n");
}

TEST(ScriptExport, WaitsAddUpToTheDuration) {
    struct Case {
        const char* name;
        std::vector<int32_t> keyframeSlots;
        std::u16string expected;
    };
    // Five frames total 100: with slots 0 and 4 this splits into 80 and 20, and with no keyframe
    // it is one wait of 100.
    for (const Case& c :
         {Case{"slots 0 and 4",
               {0, 4},
               u"*a\r\n@clip left=0 top=0\r\n@wait time=80\r\n@clip left=0 top=0\r\n"
               u"@wait time=20\r\n@s\r\n\r\n"},
          Case{"no keyframe", {}, u"*a\r\n@wait time=100\r\n@s\r\n\r\n"}}) {
        SegmentTable table;
        AnimSegment s = segment(8, 8, 0, 1, 5, false);
        for (int32_t slot : c.keyframeSlots)
            s.setKeyframe(slot, 0, 0, 0);
        table.put(u"a", s);
        EXPECT_EQ(buildScript(table, ScriptForm::Clip), c.expected) << c.name;
    }
}

TEST(ScriptExport, KeyframesThatShowNoCellKeepOnlyTheirWait) {
    SegmentTable table;
    AnimSegment s = segment(8, 8, 0, 4, 3, false);
    // Cell -1 shows nothing, so only its wait of 20 is written.
    s.setKeyframe(0, -1, 5, 5);
    s.setKeyframe(1, 2, 5, 5);
    table.put(u"a", s);
    // With zero cells per row, cell 1 has no place on the grid, so b keeps only the wait of 40 for
    // its two frames.
    AnimSegment open = segment(8, 8, 0, 0, 2, false); // a grid from a file: no cells per row
    open.setKeyframe(0, 1, 0, 0);
    table.put(u"b", open);
    EXPECT_EQ(buildScript(table, ScriptForm::Copy),
              u"@loadcell\r\n\r\n*a\r\n@wait time=20\r\n@copy dx=5 dy=5 sx=16 sy=0 sw=8 sh=8\r\n"
              u"@wait time=40\r\n@s\r\n\r\n*b\r\n@wait time=40\r\n@s\r\n\r\n");
}

TEST(ScriptExport, SegmentsWithoutFramesNeverLoop) {
    SegmentTable table;
    // Loop is set, yet with zero frames neither @loop nor a jump is written.
    table.put(u"a", segment(8, 8, 0, 1, 0, true));
    table.put(u"b", segment(8, 8, 0, 1, 0, false));
    EXPECT_EQ(buildScript(table, ScriptForm::Clip), u"*a\r\n@s\r\n\r\n*b\r\n@s\r\n\r\n");
}

TEST(ScriptExport, NegativeAndWideNumbers) {
    SegmentTable table;
    AnimSegment s = segment(2000000000, 5, 2000000000, 2, 107374183, false);
    s.originX = -3;
    s.setKeyframe(0, 1, -10, -20);
    table.put(u"a", s);
    // sx = 1 * (2000000000 + 2000000000) - 3 = 3999999997 and the wait is 107374183 * 20 =
    // 2147483660. Both are past the int32 range and are printed without wrapping.
    EXPECT_EQ(buildScript(table, ScriptForm::Copy),
              u"@loadcell\r\n\r\n*a\r\n@copy dx=-10 dy=-20 sx=3999999997 sy=0 sw=2000000000 "
              u"sh=5\r\n@wait time=2147483660\r\n@s\r\n\r\n");
}

TEST(ScriptExport, FileIsUtf16WithByteOrderMark) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "quorvale-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so dir names the created directory
    // afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/walk.asd";
    SegmentTable table;
    // No segments: nothing is written and an existing script stays.
    ASSERT_TRUE(writeFileSafely(path, {1, 2}));
    EXPECT_EQ(exportScriptFile(path, table, ScriptForm::Clip), ExportResult::NothingToExport);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));

    table.put(u"走", segment(8, 8, 0, 1, 1, false));
    EXPECT_EQ(exportScriptFile(path, table, ScriptForm::Clip), ExportResult::Written);
    ASSERT_TRUE(readWholeFile(path, bytes));
    // Byte order mark FF FE, then UTF-16 with the low byte first: '*', the label's single unit, CR
    // and LF. Clip form has no header, so the label comes first.
    const std::vector<uint8_t> expected = {0xFF, 0xFE, '*', 0, 0x70, 0x8D, '\r', 0, '\n', 0};
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + expected.size()), expected);
    // A parent directory that does not exist yields Failed.
    EXPECT_EQ(exportScriptFile(dir + "/missing/x.asd", table, ScriptForm::Clip),
              ExportResult::Failed);
    fs::remove_all(dir);
}

} // namespace
} // namespace quorvale
