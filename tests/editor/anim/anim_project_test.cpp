// What the animation page edits: labels it accepts, the grid's colour, and
// which edits leave something unsaved.
#include "anim/anim_project.h"
#include "anim/project_file.h"
#include "common/safe_write.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quorvale {
namespace {

TEST(SegmentLabel, OnlyLabelsTheEngineCanJumpTo) {
    struct Case {
        std::u16string label;
        bool jumpable;
    };
    for (const Case& c : {Case{u"walk", true}, Case{u"走路", true}, Case{u"a-b_c*1", true},
                          Case{u"", false}, Case{u"a b", false}, Case{u" a", false},
                          Case{u"a\t", false}, Case{u"a\r\nb", false}, Case{u"a|b", false},
                          Case{u"`a", false}, Case{u"a\u3000b", false}, Case{u"a\u00A0b", false},
                          Case{u"a\u2003b", false}, Case{std::u16string(1, u'\0'), false}})
        EXPECT_EQ(isJumpableLabel(c.label), c.jumpable) << c.label.size();
}

AnimProject withImage() {
    AnimProject p;
    p.imageSlot = 0; // as after a load
    p.layout = AnimGrid{0, 0, 32, 48, 0, 0, 4, 2};
    return p;
}

TEST(AnimProject, GridMatchesOnTheValueJustTyped) {
    AnimProject p = withImage();
    p.setLayoutValue(AnimLayoutValue::OriginX, 0);
    EXPECT_FALSE(p.layoutMatches) << "no segment chosen";
    ASSERT_TRUE(p.putSegment(u"run"));
    EXPECT_TRUE(p.layoutMatches);
    ASSERT_NE(p.chooseSegment(u"run"), nullptr);
    p.setLayoutValue(AnimLayoutValue::RowCount, 3);
    EXPECT_FALSE(p.layoutMatches);
    p.setLayoutValue(AnimLayoutValue::CellHeight, 48);
    EXPECT_TRUE(p.layoutMatches) << "only the value just typed is compared";
    EXPECT_FALSE(p.putSegment(u"a|b"));
    EXPECT_EQ(p.segments.size(), 1u);
    // Deleting any segment leaves none chosen.
    p.layout.originX = 5;
    ASSERT_TRUE(p.putSegment(u"idle"));
    ASSERT_TRUE(p.deleteSegment(u"idle"));
    EXPECT_EQ(p.currentSegment, nullptr);
}

TEST(AnimProject, OnlyRealChangesAreUnsaved) {
    AnimProject p = withImage();
    ASSERT_TRUE(p.putSegment(u"run"));
    EXPECT_TRUE(p.hasUnsavedChanges());
    p.clearSegments();
    EXPECT_FALSE(p.hasUnsavedChanges());
    p.putSegment(u"run");
    p.chooseSegment(u"run");
    p.clearSegments(); // as a load does
    p.putSegment(u"run");
    p.chooseSegment(u"run");
    p.setDuration(4, true);
    p.selectedCell = 2;
    p.setKeyframe(1);
    // Saving is the project's business; pretend it happened by a reload.
    const SegmentTable kept = p.segments;
    p.clearSegments();
    p.segments = kept;
    p.currentSegment = p.segments.find(u"run");
    struct Edit {
        const char* name;
        bool (*apply)(AnimProject&);
        bool changes;
    };
    const Edit edits[] = {
        {"same grid", [](AnimProject& q) { return q.putSegment(u"run"); }, false},
        {"same duration", [](AnimProject& q) { return q.setDuration(4, true); }, false},
        {"same keyframe", [](AnimProject& q) { return q.setKeyframe(1); }, false},
        {"clear an empty slot", [](AnimProject& q) { return q.clearKeyframe(2); }, false},
        {"frame outside", [](AnimProject& q) { return !q.setKeyframe(4); }, false},
        {"other loop", [](AnimProject& q) { return q.setDuration(4, false); }, true},
        {"other cell", [](AnimProject& q) { return ++q.selectedCell, q.setKeyframe(1); }, true},
        {"clear a keyframe", [](AnimProject& q) { return q.clearKeyframe(1); }, true},
        {"shorter", [](AnimProject& q) { return q.setDuration(1, true); }, true},
        {"regrid", [](AnimProject& q) { return ++q.layout.vSpacing, q.putSegment(u"run"); }, true},
        {"delete", [](AnimProject& q) { return q.deleteSegment(u"run"); }, true},
    };
    for (const Edit& e : edits) {
        AnimProject q = p;
        q.currentSegment = q.segments.find(u"run");
        ASSERT_TRUE(e.apply(q)) << e.name;
        EXPECT_EQ(q.hasUnsavedChanges(), e.changes) << e.name;
    }
    // Without an image nothing can be saved: nothing is unsaved.
    AnimProject none;
    none.layout = p.layout;
    none.putSegment(u"x");
    EXPECT_FALSE(none.hasUnsavedChanges());
}

TEST(AnimProject, ADamagedProjectFileIsKeptBeforeTheFirstSave) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "anim-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    AnimProject p = withImage();
    p.imagePath = dir + "/walk.png";
    const std::string kasd = dir + "/walk.kasd";
    ASSERT_TRUE(p.putSegment(u"run"));
    ASSERT_TRUE(p.putSegment(u"idle"));
    const std::vector<uint8_t> whole = writeProject(p.segments);
    // Cut inside its second segment: the first is read, the file is damaged.
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    ASSERT_TRUE(writeFileSafely(kasd, cut));
    p.clearSegments();
    EXPECT_EQ(p.loadProject().condition, FileCondition::Damaged);
    EXPECT_EQ(p.segments.size(), 1u);
    ASSERT_TRUE(p.putSegment(u"walk"));
    ASSERT_TRUE(p.saveProject());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(kasd + ".bak", bytes));
    EXPECT_EQ(bytes, cut) << "the damaged file, as it was";
    ASSERT_TRUE(readWholeFile(kasd, bytes));
    EXPECT_EQ(bytes, writeProject(p.segments));
    EXPECT_EQ(p.projectFile.backupPath(), kasd + ".bak");
    // Later saves replace the file alone; a whole file read is not kept.
    ASSERT_TRUE(p.saveProject());
    p.clearSegments();
    EXPECT_EQ(p.loadProject().condition, FileCondition::Whole);
    ASSERT_TRUE(p.saveProject());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    fs::remove(kasd);
    p.clearSegments();
    EXPECT_EQ(p.loadProject().condition, FileCondition::Unread);
    fs::remove_all(dir);
}

} // namespace
} // namespace quorvale
