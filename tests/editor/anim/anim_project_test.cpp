// What the animation page edits: labels it accepts, the grid's colour, and
// which edits change what is saved.
#include "anim/anim_page_state.h"
#include "anim/anim_project.h"
#include "anim/project_file.h"
#include "common/safe_write.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quorvale {
namespace {

// Tests the project model behind the animation page: which labels isJumpableLabel accepts, when
// the page state's layoutMatches flag is set, that only edits with a real effect change
// writeProject's bytes, and how a damaged project file is kept as a .bak copy at the first save.
// withImage gives a project as it is after an image load, and kGrid is a 4 x 2 grid of 32 x 48
// cells.
TEST(SegmentLabel, OnlyLabelsTheEngineCanJumpTo) {
    struct Case {
        std::u16string label;
        bool jumpable;
    };
    // Accepted labels include non-ASCII text and the characters -, _ and *. Refused are the empty
    // label, every kind of space tested (ordinary, ideographic, no-break, em), tabs, line breaks,
    // '|', a backtick and NUL. The failure message gives the label's length.
    for (const Case& c : {Case{u"walk", true}, Case{u"走路", true}, Case{u"a-b_c*1", true},
                          Case{u"", false}, Case{u"a b", false}, Case{u" a", false},
                          Case{u"a\t", false}, Case{u"a\r\nb", false}, Case{u"a|b", false},
                          Case{u"`a", false}, Case{u"a\u3000b", false}, Case{u"a\u00A0b", false},
                          Case{u"a\u2003b", false}, Case{std::u16string(1, u'\0'), false}})
        EXPECT_EQ(isJumpableLabel(c.label), c.jumpable) << c.label.size();
}

AnimProject withImage() {
    AnimProject p;
    p.startImage("/p/sheet.png", true, false); // as after a load
    return p;
}

const AnimGrid kGrid{0, 0, 32, 48, 0, 0, 4, 2};

TEST(AnimProject, GridMatchesOnTheValueJustTyped) {
    AnimProject p = withImage();
    AnimPageState shown;
    shown.layout = kGrid;
    // With no segment passed, layoutMatches stays false.
    shown.setLayoutValue(AnimLayoutValue::OriginX, 0, nullptr);
    EXPECT_FALSE(shown.layoutMatches) << "no segment chosen";
    ASSERT_TRUE(p.putSegment(u"run", shown.layout));
    const AnimSegment* run = p.segments.find(u"run");
    ASSERT_NE(run, nullptr);
    shown.setLayoutValue(AnimLayoutValue::RowCount, 3, run);
    EXPECT_FALSE(shown.layoutMatches);
    shown.setLayoutValue(AnimLayoutValue::CellHeight, 48, run);
    // Cell height 48 equals run's, so the flag is set though the typed row count of 3 still
    // differs from run's 2.
    EXPECT_TRUE(shown.layoutMatches) << "only the value just typed is compared";
    // A label the engine cannot jump to is refused and adds no segment.
    EXPECT_FALSE(p.putSegment(u"a|b", shown.layout));
    EXPECT_EQ(p.segments.size(), 1u);
    ASSERT_TRUE(p.putSegment(u"idle", kGrid));
    ASSERT_TRUE(p.deleteSegment(u"idle"));
    EXPECT_FALSE(p.deleteSegment(u"idle"));
}

TEST(AnimProject, OnlyRealChangesChangeWhatIsSaved) {
    AnimProject p = withImage();
    ASSERT_TRUE(p.putSegment(u"run", kGrid));
    ASSERT_TRUE(p.setDuration(u"run", 4, true));
    ASSERT_TRUE(p.setKeyframe(u"run", 1, AnimKeyframe{2, 0, 0}));
    // Each edit below is compared against these bytes.
    const std::vector<uint8_t> saved = writeProject(p.segments);
    struct Edit {
        const char* name;
        bool (*apply)(AnimProject&);
        bool changes;
    };
    // apply returns true when the edit behaves as expected; for edits that must be refused, it
    // negates the call's result. changes tells whether the saved bytes must then differ.
    const Edit edits[] = {
        {"same grid", [](AnimProject& q) { return q.putSegment(u"run", kGrid); }, false},
        {"same duration", [](AnimProject& q) { return q.setDuration(u"run", 4, true); }, false},
        {"same keyframe",
         [](AnimProject& q) {
             return q.setKeyframe(u"run", 1, AnimKeyframe{2, 0, 0});
         },
         false},
        {"clear an empty slot", [](AnimProject& q) { return q.clearKeyframe(u"run", 2); }, false},
        {"frame outside",
         [](AnimProject& q) {
             // Duration 4 covers frames 0..3, so frame 4 is outside.
             return !q.setKeyframe(u"run", 4, AnimKeyframe{2, 0, 0});
         },
         false},
        {"no such segment",
         [](AnimProject& q) {
             return !q.setKeyframe(u"walk", 1, AnimKeyframe{2, 0, 0});
         },
         false},
        {"other loop", [](AnimProject& q) { return q.setDuration(u"run", 4, false); }, true},
        {"other cell",
         [](AnimProject& q) {
             return q.setKeyframe(u"run", 1, AnimKeyframe{3, 0, 0});
         },
         true},
        {"clear a keyframe", [](AnimProject& q) { return q.clearKeyframe(u"run", 1); }, true},
        {"shorter", [](AnimProject& q) { return q.setDuration(u"run", 1, true); }, true},
        {"regrid",
         [](AnimProject& q) {
             // Only the vertical spacing differs from kGrid.
             AnimGrid grid = kGrid;
             ++grid.vSpacing;
             return q.putSegment(u"run", grid);
         },
         true},
        {"delete", [](AnimProject& q) { return q.deleteSegment(u"run"); }, true},
    };
    for (const Edit& e : edits) {
        // Each edit works on a copy, so every row starts from the same project.
        AnimProject q = p;
        ASSERT_TRUE(e.apply(q)) << e.name;
        EXPECT_EQ(writeProject(q.segments) != saved, e.changes) << e.name;
    }
}

TEST(AnimProject, ADamagedProjectFileIsKeptBeforeTheFirstSave) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "anim-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    AnimProject p = withImage();
    // The project file sits beside the image, with the same stem and a .kasd extension.
    p.imagePath = dir + "/walk.png";
    const std::string kasd = dir + "/walk.kasd";
    ASSERT_TRUE(p.putSegment(u"run", kGrid));
    ASSERT_TRUE(p.putSegment(u"idle", kGrid));
    const std::vector<uint8_t> whole = writeProject(p.segments);
    // Cut inside its second segment: the first is read, the file is damaged.
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    ASSERT_TRUE(writeFileSafely(kasd, cut));
    // Cleared so that the segments seen afterwards come only from the file.
    p.segments.clear();
    EXPECT_EQ(p.loadProject().condition, FileCondition::Damaged);
    // Only run, the segment before the cut, is read.
    EXPECT_EQ(p.segments.size(), 1u);
    ASSERT_TRUE(p.putSegment(u"walk", kGrid));
    // This first save after a damaged load keeps the damaged bytes as the .bak copy.
    ASSERT_TRUE(p.saveProject());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(kasd + ".bak", bytes));
    EXPECT_EQ(bytes, cut) << "the damaged file, as it was";
    ASSERT_TRUE(readWholeFile(kasd, bytes));
    EXPECT_EQ(bytes, writeProject(p.segments));
    EXPECT_EQ(p.projectFile.backupPath(), kasd + ".bak");
    // Later saves replace the file alone; a whole file read is not kept.
    ASSERT_TRUE(p.saveProject());
    p.segments.clear();
    EXPECT_EQ(p.loadProject().condition, FileCondition::Whole);
    ASSERT_TRUE(p.saveProject());
    // Only walk.kasd and walk.kasd.bak exist: the later saves add no second backup, and the image
    // itself is never written.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    fs::remove(kasd);
    p.segments.clear();
    // A missing project file reads as Unread.
    EXPECT_EQ(p.loadProject().condition, FileCondition::Unread);
    fs::remove_all(dir);
}

} // namespace
} // namespace quorvale
