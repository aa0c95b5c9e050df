// The animation page's modes on real widgets: which controls each mode
// enables, and when the keys move a keyframe's destination.
#include "../gui/gui_fixture.h"
#include "anim_page_fixture.h"
#include "common/safe_write.h"
#include "forms/form_view.h"

#include <QTest>

namespace quorvale {
namespace {

using quorvale_test::MessageRecorder;
using AnimScriptPageTest = AnimPageFixture;

TEST_F(AnimScriptPageTest, EachModeEnablesItsControls) {
    // Which controls each mode leaves enabled, with and without a cell
    // image; the others are never disabled.
    struct Group {
        std::vector<int> ids;
        bool coordinates, timeline, timelineWithoutCellImage, test;
    };
    const Group groups[] = {
        {{1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1049},
         true,
         false,
         false,
         false},
        {{1050, 1051, 1054, 1057, 1058, 1059}, false, true, true, false},
        {{1055, 1056}, false, true, false, false},
        {{1037, 1048, 1053, 1060, 1061}, true, true, true, true},
    };
    makeSheet("stage_a.png");
    const QString withCells = makeStage("stage.png");
    const QString withoutCells = makeSheet("sheet.png");
    for (const QString& image : {withCells, withoutCells}) {
        load(image);
        const bool cellImage = image == withCells;
        ASSERT_EQ(page_->project().hasCellImage, cellImage);
        // Every change of mode, each way.
        for (int mode : {1, 2, 0, 2, 1, 0}) {
            chooseMode(mode);
            for (const Group& g : groups) {
                const bool enabled = mode == 0   ? g.coordinates
                                     : mode == 2 ? g.test
                                     : cellImage ? g.timeline
                                                 : g.timelineWithoutCellImage;
                for (int id : g.ids)
                    EXPECT_EQ(page_->form().control(id)->isEnabled(), enabled)
                        << "control " << id << ", mode " << mode << ", cell image " << cellImage;
            }
        }
    }
}

TEST_F(AnimScriptPageTest, NudgingNeedsEveryCondition) {
    // The keys move the destination only in box 1055 or 1056, in the
    // timeline mode, with a cell image, a chosen segment and a base image.
    makeSheet("stage_a.png");
    const QString stage = makeStage("stage.png");
    const QString sheet = makeSheet("sheet.png");
    ASSERT_TRUE(writeFileSafely(file("broken.png"), {1, 2, 3}));
    makeSheet("broken_a.png");
    struct Case {
        const char* name;
        QString image;
        bool choose;
        int mode;
        int target;
        bool nudges;
    };
    const Case cases[] = {
        {"all five", stage, true, 1, 1056, true},
        {"the other box", stage, true, 1, 1055, true},
        {"the duration box", stage, true, 1, 1050, false},
        {"coordinate mode", stage, true, 0, 1056, false},
        {"test mode", stage, true, 2, 1056, false},
        {"no cell image", sheet, true, 1, 1056, false},
        {"no segment chosen", stage, false, 1, 1056, false},
        // Without a base image no segment is taken, so none can be chosen.
        {"no base image", path("broken.png"), false, 1, 1056, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder messages; // the unreadable base image is reported
        quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave}); // the case before
        load(c.image);
        typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
        putSegment(QStringLiteral("n"));
        if (c.choose)
            chooseSegment(QStringLiteral("n"));
        chooseMode(c.mode);
        const int32_t x = page_->state().destX, y = page_->state().destY;
        QTest::keyClick(page_->form().control(c.target), Qt::Key_A);
        QTest::keyClick(page_->form().control(c.target), Qt::Key_Down);
        EXPECT_EQ(page_->state().destX, c.nudges ? x - 1 : x);
        EXPECT_EQ(page_->state().destY, c.nudges ? y + 1 : y);
    }
}

} // namespace
} // namespace quorvale
