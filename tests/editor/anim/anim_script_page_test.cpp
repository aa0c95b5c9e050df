// The animation page on real widgets: the form, loading images, segments,
// the timeline, playback on the canvas, key nudging and the written files.
#include "../gui/gui_fixture.h"
#include "anim/project_file.h"
#include "anim_page_fixture.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "forms/trackbar.h"
#include "shell/page_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <map>

namespace quorvale {
namespace {

namespace fs = std::filesystem;
using quorvale_test::MessageRecorder;

using AnimScriptPageTest = AnimPageFixture;

// Reads a whole file into a byte vector so that written files can be compared byte for byte with
// the reference files; a failed read is recorded as a test failure naming the path, and the test
// goes on with whatever the vector holds.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, bytes)) << path;
    return bytes;
}

// The folder of reference data for these tests: the project "walk.kasd" and the scripts expected
// from it. QUORVALE_TEST_DATA is a string literal, so the suffix is joined to it at compile time.
const std::string kData = QUORVALE_TEST_DATA "/anim/";

// Before any image is loaded, every numbered control is enabled, the mode box lists the three
// modes with the first chosen, both lists are empty, no cell is selected (-1) and the canvas stays
// black.
TEST_F(AnimScriptPageTest, StartsWithEveryControlEnabled) {
    for (int id = 1037; id <= 1061; ++id) {
        if (id == 1052)
            continue; // no such control
        EXPECT_TRUE(page_->form().control(id)->isEnabled()) << id;
    }
    ASSERT_EQ(combo(1053)->count(), 3);
    EXPECT_EQ(combo(1053)->itemText(0), QStringLiteral("坐标"));
    EXPECT_EQ(combo(1053)->itemText(1), QStringLiteral("时间轴"));
    EXPECT_EQ(combo(1053)->itemText(2), QStringLiteral("测试"));
    EXPECT_EQ(combo(1053)->currentIndex(), 0);
    EXPECT_EQ(segmentList()->count(), 0);
    EXPECT_EQ(combo(1054)->count(), 0);
    EXPECT_EQ(page_->state().selectedCell, -1);
    // frame() renders one frame; opaque black at (5, 5) means nothing was painted over the cleared
    // canvas.
    EXPECT_EQ(frame().pixel(5, 5), 0xFF000000u) << "nothing drawn without an image";
}

TEST_F(AnimScriptPageTest, FormOrderAndStacking) {
    // Tab order: the controls with an ID, in the page's focus chain.
    std::vector<int> order;
    // Walks the focus chain from the page round to the page itself. Only widgets that are inside
    // the page and whose object name parses as a number of at least 1037 are kept, so the
    // fixture's own widgets and unnamed children drop out.
    for (QWidget* w = page_->nextInFocusChain(); w != page_; w = w->nextInFocusChain()) {
        bool numeric = false;
        const int id = w->objectName().toInt(&numeric);
        if (numeric && id >= 1037 && page_->isAncestorOf(w))
            order.push_back(id);
    }
    // 1052 is absent here, matching the gap skipped in StartsWithEveryControlEnabled.
    const std::vector<int> expected = {1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044,
                                       1045, 1046, 1047, 1048, 1049, 1050, 1051, 1053,
                                       1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061};
    EXPECT_EQ(order, expected);
    // The group frame lies over the keyframe controls but takes no clicks from them.
    for (int id : {1054, 1055, 1056, 1057, 1058}) {
        QWidget* control = page_->form().control(id);
        // childAt at the control's centre must return the control or one of its children; if the
        // group frame were stacked above them, the frame would be returned and would take the
        // click.
        QWidget* hit = page_->childAt(control->geometry().center());
        EXPECT_TRUE(hit == control || control->isAncestorOf(hit)) << id;
    }
    // The button's rectangle is given in form units and converted through FormView::toPixels, so
    // the check holds at whatever scale toPixels applies.
    EXPECT_EQ(page_->form().control(1057)->geometry(),
              QRect(FormView::toPixels(90), FormView::toPixels(255), FormView::toPixels(45),
                    FormView::toPixels(15)));
}

TEST_F(AnimScriptPageTest, LoadWithoutCellImage) {
    MessageRecorder messages;
    // The layout is typed before any image exists; the checks after the load show that the boxes
    // keep this text and that the page's layout values come from them.
    typeLayout(3, 4, 10, 10, 0, 0, 4, 2);
    fs::copy_file(kData + "walk.kasd", file("walk.kasd"));
    // No "walk_a" image is made, so this sheet loads without a cell image and the destination
    // boxes stay empty and disabled.
    load(makeSheet("walk.png"));

    const AnimProject& p = page_->project();
    const AnimPageState& shown = page_->state();
    EXPECT_GE(page_->imageSlot(), 0);
    EXPECT_EQ(page_->view().contentWidth(), 40);
    EXPECT_EQ(page_->view().contentHeight(), 20);
    EXPECT_FALSE(p.hasCellImage);
    EXPECT_TRUE(edit(1055)->text().isEmpty());
    EXPECT_FALSE(edit(1055)->isEnabled());
    EXPECT_FALSE(edit(1056)->isEnabled());
    // The layout boxes keep their text and the layout values are theirs.
    EXPECT_EQ(edit(1038)->text(), QStringLiteral("3"));
    EXPECT_EQ(shown.layout.originX, 3);
    EXPECT_EQ(shown.layout.originY, 4);
    EXPECT_EQ(shown.layout.cellsPerRow, 4);
    EXPECT_EQ(shown.layout.rowCount, 2);
    // No segment is chosen yet, so the typed grid cannot match one.
    EXPECT_FALSE(shown.layoutMatches);
    // Coordinate mode, with its enabling.
    EXPECT_EQ(shown.mode, AnimMode::Coordinates);
    EXPECT_TRUE(edit(1038)->isEnabled());
    for (int id : {1050, 1051, 1054, 1057, 1058, 1059})
        EXPECT_FALSE(page_->form().control(id)->isEnabled()) << id;
    // So the grid shows at once, red: a line at x = 3 from y = 4 to 24.
    EXPECT_EQ(frame().pixel(3, 22), 0xFFFF0000u);

    // The project file was read.
    EXPECT_EQ(segmentLabels(), QStringList{QStringLiteral("walk")});
    EXPECT_TRUE(segmentList()->selectedItems().isEmpty());
    // Choosing the segment copies its stored grid into boxes 1038 to 1045, its label into 1046,
    // its duration into 1050 and its loop flag into 1059, after which the layout matches.
    chooseSegment(QStringLiteral("walk"));
    const QStringList grid = {"0", "0", "32", "48", "0", "0", "4", "1"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(edit(1038 + i)->text(), grid[i]) << 1038 + i;
    EXPECT_EQ(edit(1046)->text(), QStringLiteral("walk"));
    EXPECT_EQ(edit(1050)->text(), QStringLiteral("6"));
    EXPECT_TRUE(page_->form().get<QCheckBox>(1059)->isChecked());
    // The cell box lists -1 followed by cells 0 to 3, since the stored grid has 4 cells per row
    // and 1 row.
    EXPECT_EQ(cellEntries(), (QStringList{"-1", "0", "1", "2", "3"}));
    EXPECT_TRUE(shown.layoutMatches);

    // The output must equal the reference walk.clip.asd byte for byte.
    click(1061); // clip form without a cell image
    EXPECT_EQ(bytesOf(file("walk.asd")), bytesOf(kData + "walk.clip.asd"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(AnimScriptPageTest, LoadWithCellImage) {
    MessageRecorder messages;
    fs::copy_file(kData + "walk.kasd", file("stage.kasd"));
    // The BMP candidate is valid; the PNG candidate written next holds only two bytes.
    makeSheet("stage_a.bmp");
    // The first candidate exists but is no image: the next one is taken, silently.
    ASSERT_TRUE(writeFileSafely(file("stage_a.png"), {'n', 'o'}));
    load(makeStage("stage.png"));
    EXPECT_TRUE(page_->project().hasCellImage);
    EXPECT_GE(page_->cellImageSlot(), 0);
    // Coordinate mode disables the destination boxes even though a cell image exists; timeline
    // mode enables them.
    EXPECT_FALSE(edit(1055)->isEnabled()) << "coordinate mode disables them again";
    chooseMode(1);
    EXPECT_TRUE(edit(1055)->isEnabled());
    EXPECT_TRUE(edit(1056)->isEnabled());
    // Coordinate mode shows the cell image, not the stage.
    chooseMode(0);
    // Coordinate mode draws the cell image (stage_a.bmp), so this pixel has the sheet's colour for
    // cell 6 rather than the stage's.
    EXPECT_EQ(frame().pixel(25, 15), cellColour(6));

    click(1061); // copy form
    EXPECT_EQ(bytesOf(file("stage.asd")), bytesOf(kData + "walk.copy.asd"));
    EXPECT_TRUE(messages.messages.empty());

    // An image without one empties and disables the destination boxes.
    chooseMode(1);
    // A destination typed before switching to an image without a cell image; the load must clear
    // both the box and destX.
    type(1055, "12");
    load(makeSheet("plain.png"));
    EXPECT_FALSE(page_->project().hasCellImage);
    EXPECT_TRUE(edit(1055)->text().isEmpty());
    EXPECT_EQ(page_->state().destX, 0);
    chooseMode(1);
    EXPECT_FALSE(edit(1055)->isEnabled());
}

TEST_F(AnimScriptPageTest, CellImageIsTheFirstOfPngBmpJpg) {
    // Each candidate a plain colour; the coordinate mode shows the one taken.
    struct Case {
        const char* stem;
        std::vector<const char*> present;
        QRgb shown;
    };
    // Each case uses its own stem, so files saved for earlier cases are never candidates for later
    // ones. With no candidate, the pixel is the stage's grey.
    const Case cases[] = {
        {"all", {"png", "bmp", "jpg"}, 0xFFFF0000u},
        {"no_png", {"bmp", "jpg"}, 0xFF00FF00u},
        {"jpg_only", {"jpg"}, 0xFF0000FFu},
        {"none", {}, kStageGrey},
    };
    const std::map<std::string, QRgb> colours = {
        {"png", 0xFFFF0000u}, {"bmp", 0xFF00FF00u}, {"jpg", 0xFF0000FFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        for (const char* extension : c.present) {
            QImage cells(20, 20, QImage::Format_RGB32);
            cells.fill(colours.at(extension));
            // Writes only the candidates listed for the case, each filled with the colour of its
            // extension.
            ASSERT_TRUE(cells.save(path(std::string(c.stem) + "_a." + extension)));
        }
        load(makeStage(std::string(c.stem) + ".png"));
        EXPECT_EQ(page_->project().hasCellImage, !c.present.empty());
        const QColor shown = QColor::fromRgb(frame().pixel(5, 5));
        const QColor expected = QColor::fromRgb(c.shown);
        // JPEG may be a step or two off.
        EXPECT_NEAR(shown.red(), expected.red(), 4);
        EXPECT_NEAR(shown.green(), expected.green(), 4);
        EXPECT_NEAR(shown.blue(), expected.blue(), 4);
    }
}

TEST_F(AnimScriptPageTest, UnreadableBaseImageIsReported) {
    MessageRecorder messages;
    fs::copy_file(kData + "walk.kasd", file("bad.kasd"));
    // Three bytes that no image reader accepts.
    ASSERT_TRUE(writeFileSafely(file("bad.png"), {1, 2, 3}));
    load(path("bad.png"));
    // Exactly one message: the failed base image. The absent cell image is silent.
    ASSERT_EQ(messages.messages.size(), 1u) << "the missing cell image is not reported";
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("无法读取图片: bad.png"));
    EXPECT_EQ(page_->imageSlot(), -1);
    EXPECT_EQ(page_->view().contentWidth(), 0);
    EXPECT_EQ(segmentLabels(), QStringList{QStringLiteral("walk")}) << "project still read";
    // Nothing can be saved beside no image: no change is taken, and the
    // save and export say so.
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("n"));
    chooseSegment(QStringLiteral("walk"));
    click(1049);
    EXPECT_EQ(segmentLabels(), QStringList{QStringLiteral("walk")});
    EXPECT_FALSE(page_->history().canUndo());
    EXPECT_FALSE(page_->hasUnsavedChanges());
    click(1060);
    click(1061);
    // Messages 1 and 2 are the refusals of the save (1060) and the export (1061), in click order.
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[1].text, QStringLiteral("未载入图片，无法保存!"));
    EXPECT_EQ(messages.messages[2].text, QStringLiteral("未载入图片，无法导出!"));
    EXPECT_FALSE(fs::exists(file("bad.asd")));
    // The project file is left exactly as copied, and no script is written.
    EXPECT_EQ(bytesOf(file("bad.kasd")), bytesOf(kData + "walk.kasd"));
    EXPECT_EQ(frame().pixel(5, 5), 0xFF000000u);
    // A cancelled dialog changes nothing.
    answer_.clear();
    click(1037);
    EXPECT_EQ(segmentLabels(), QStringList{QStringLiteral("walk")});
}

TEST_F(AnimScriptPageTest, ALoadOverUnsavedChangesAsksFirst) {
    const QString sheet = makeSheet("sheet.png"), other = makeSheet("other.png");
    // Each entry of kLoadAnswers gives one answer to the unsaved-changes question, along with
    // whether the other image was loaded and whether the project was saved; the checks below
    // follow those flags.
    for (const quorvale_test::LoadAnswer& c : quorvale_test::kLoadAnswers) {
        SCOPED_TRACE(c.what);
        // Removing the project first keeps a save made in an earlier round from filling the next
        // load of the sheet with segment "c".
        fs::remove(file("sheet.kasd"));
        load(sheet);
        typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
        putSegment(QStringLiteral("c"));
        ASSERT_TRUE(page_->hasUnsavedChanges());
        // The question must name the page's file type; the given load runs while the answer is
        // pending.
        quorvale_test::answerTheLoadQuestion(QStringLiteral("动画脚本(.asd)文件"), c.answer,
                                             [&] { load(other); });
        EXPECT_EQ(page_->project().imagePath, (c.loaded ? other : sheet).toStdString());
        EXPECT_EQ(segmentLabels(), c.loaded ? QStringList() : QStringList{"c"});
        EXPECT_EQ(page_->hasUnsavedChanges(), !c.loaded);
        EXPECT_EQ(fs::exists(file("sheet.kasd")), c.saved);
        if (!c.loaded)
            page_->history().undo(); // as loaded: the next load asks nothing
    }
    // A recorder with no answers: the last load must raise no question. The project file written
    // during the loop holds "c", which this load reads back.
    quorvale_test::QuestionRecorder none({});
    load(sheet);
    EXPECT_EQ(segmentLabels(), QStringList{"c"}) << "saved";
}

TEST_F(AnimScriptPageTest, ADamagedProjectIsReported) {
    const QString sheet = makeSheet("sheet.png");
    std::vector<uint8_t> damaged = bytesOf(kData + "walk.kasd");
    damaged.push_back(7); // a byte after the last segment
    ASSERT_TRUE(writeFileSafely(file("sheet.kasd"), damaged));
    MessageRecorder messages;
    load(sheet);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(
        messages.messages[0].text,
        QStringLiteral("工程文件已损坏: sheet.kasd\n只读入了其中完整的 1 "
                       "个片段。\n第一次保存前，原文件会先备份为 sheet.kasd.bak，不会丢失。"));
    EXPECT_EQ(segmentLabels(), QStringList{QStringLiteral("walk")});
    // The first save copies the damaged bytes to sheet.kasd.bak before writing, and shows no
    // further message.
    click(1060);
    EXPECT_EQ(bytesOf(file("sheet.kasd.bak")), damaged);
    EXPECT_EQ(messages.messages.size(), 1u);
    // Damaged again: its bytes will go to the next free name.
    ASSERT_TRUE(writeFileSafely(file("sheet.kasd"), damaged));
    // With sheet.kasd.bak already taken, the message names sheet.kasd.1.bak. screenshotOfBox
    // captures the box shown during the load and returns its text.
    EXPECT_EQ(
        quorvale_test::screenshotOfBox("anim_damaged_project.png", [&] { load(sheet); }),
        QStringLiteral("工程文件已损坏: sheet.kasd\n只读入了其中完整的 1 "
                       "个片段。\n第一次保存前，原文件会先备份为 sheet.kasd.1.bak，不会丢失。"));
}

TEST_F(AnimScriptPageTest, SegmentsAddModifyDeleteAndChoose) {
    load(makeSheet("sheet.png"));
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    // Labels the engine cannot jump to, and an empty one, are refused.
    for (const QString& label : {QString(), QStringLiteral("a b"), QStringLiteral("a|b"),
                                 QStringLiteral("a`b"), QStringLiteral("a\u3000b")}) {
        // Each refused label leaves the list empty, including the ideographic full-width space.
        putSegment(label);
        EXPECT_EQ(segmentList()->count(), 0) << label.toStdString();
    }
    // A cell width of 0 is refused even with a valid label.
    type(1040, "0");
    putSegment(QStringLiteral("walk"));
    EXPECT_EQ(segmentList()->count(), 0) << "no cell width";
    type(1040, "10");
    for (const char* label : {"walk", "run", "idle"})
        putSegment(QString::fromUtf8(label));
    // A label in CJK letters is accepted; only spaces, the listed symbols and empty labels are
    // refused.
    putSegment(QStringLiteral("走路"));
    EXPECT_TRUE(page_->state().layoutMatches);
    // Name-table order: idle and run share a bucket, the later first.
    QStringList latin = segmentLabels();
    // The CJK label's position depends on the name table, so it is taken out before the Latin
    // order is compared.
    EXPECT_TRUE(latin.removeOne(QStringLiteral("走路")));
    EXPECT_EQ(latin, (QStringList{"idle", "run", "walk"}));

    chooseSegment(QStringLiteral("run"));
    const AnimSegment* run = page_->project().segments.find(u"run");
    EXPECT_EQ(page_->currentSegment(), run);
    EXPECT_EQ(edit(1046)->text(), QStringLiteral("run"));
    EXPECT_EQ(edit(1050)->text(), QStringLiteral("0"));
    EXPECT_FALSE(page_->form().get<QCheckBox>(1059)->isChecked());
    // 9 entries: -1 and the 4 × 2 = 8 cells of the grid.
    EXPECT_EQ(cellEntries().size(), 9);
    // Modify: the grid changes, the segment stays chosen, the cell box stays.
    type(1040, "5");
    EXPECT_FALSE(page_->state().layoutMatches);
    click(1047);
    EXPECT_EQ(run->cellWidth, 5);
    EXPECT_EQ(page_->currentSegment(), run);
    EXPECT_TRUE(segmentList()->selectedItems().isEmpty());
    EXPECT_EQ(cellEntries().size(), 9);

    // Delete the chosen segment.
    chooseSegment(QStringLiteral("run"));
    chooseMode(1);
    // Timeline mode is needed to set the duration; back in coordinate mode the delete button
    // removes "run" and resets the slider to 0 and the info text to empty.
    setDuration(5, false);
    EXPECT_EQ(slider()->maximum(), 5);
    chooseMode(0);
    click(1049);
    EXPECT_EQ(page_->project().segments.find(u"run"), nullptr);
    EXPECT_FALSE(segmentLabels().contains(QStringLiteral("run")));
    EXPECT_EQ(page_->currentSegment(), nullptr);
    EXPECT_EQ(slider()->maximum(), 0);
    EXPECT_TRUE(infoText().isEmpty());
    // Nothing selected: nothing deleted.
    click(1049);
    EXPECT_EQ(segmentList()->count(), 3);

    // Delete a selected entry that is not the chosen segment (a selection
    // the page was not told of): it goes, and no segment stays chosen.
    chooseSegment(QStringLiteral("walk"));
    {
        // The signal blocker changes the list's row without the page hearing of it, so the
        // selection and the chosen segment differ.
        const QSignalBlocker quiet(segmentList());
        segmentList()->setCurrentRow(segmentLabels().indexOf(QStringLiteral("idle")));
    }
    click(1049);
    EXPECT_EQ(segmentLabels().size(), 2);
    EXPECT_TRUE(segmentLabels().contains(QStringLiteral("walk")));
    EXPECT_EQ(page_->currentSegment(), nullptr);
    EXPECT_EQ(slider()->maximum(), 0);

    // The arrow keys choose too.
    chooseSegment(QStringLiteral("walk"));
    // With two labels left, the other one sits at (index + 1) % 2. Down is pressed when "walk" is
    // first and Up when it is second, so the key always lands on the other label.
    const QString next = segmentLabels()[(segmentLabels().indexOf("walk") + 1) % 2];
    QTest::keyClick(segmentList(),
                    segmentLabels().indexOf("walk") == 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(edit(1046)->text(), next);
}

TEST_F(AnimScriptPageTest, GridColourFollowsTheLastBoxChanged) {
    load(makeSheet("sheet.png"));
    typeLayout(2, 2, 10, 20, 0, 0, 2, 1);
    putSegment(QStringLiteral("g"));
    chooseSegment(QStringLiteral("g"));
    // The left edge of column 0: x = 2, from y = originY to originY + 20.
    EXPECT_EQ(frame().pixel(2, 20), 0xFF00FF00u) << "green: matches the segment";
    type(1039, "3");
    // Y = 3 shifts the edge to run from 3 to 23; x = 2 is still on it, now red.
    EXPECT_EQ(frame().pixel(2, 20), 0xFFFF0000u) << "red once a box differs";
    type(1038, "4");
    // X = 4 moves the edge to x = 4.
    EXPECT_EQ(frame().pixel(4, 20), 0xFFFF0000u);
    type(1038, "2");
    EXPECT_EQ(frame().pixel(2, 20), 0xFF00FF00u) << "back to the segment's X, though Y differs";
}

TEST_F(AnimScriptPageTest, CellNumbersInThePageFont) {
    load(makeSheet("sheet.png"));
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    frame();
    // "宋体" 16 pixels high and 8 wide, in the renderer's first page font.
    ASSERT_TRUE(renderer_.pageFonts[0].has_value());
    const QFont& font = *renderer_.pageFonts[0];
    EXPECT_EQ(font.family(), QStringLiteral("宋体"));
    EXPECT_EQ(QFontInfo(font).pixelSize(), 16);
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QStringLiteral("10")), 16);
}

TEST_F(AnimScriptPageTest, KeyframesAtSliderPositions) {
    load(makeSheet("sheet.png"));
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("k"));
    chooseSegment(QStringLiteral("k"));
    chooseMode(1);
    // Timeline mode enables the duration, loop, cell and keyframe controls and disables the layout
    // and segment controls. Without a cell image it also disables the destination boxes.
    for (int id : {1050, 1051, 1054, 1057, 1058, 1059})
        EXPECT_TRUE(page_->form().control(id)->isEnabled()) << id;
    for (int id : {1038, 1046, 1047, 1049, 1055, 1056})
        EXPECT_FALSE(page_->form().control(id)->isEnabled()) << id;
    setDuration(10, false);
    ASSERT_EQ(slider()->maximum(), 10);
    // With no keyframes the info label shows the cursor form; the expected text's CRLFs become LF
    // to match the label.
    EXPECT_EQ(infoText(), cursorInfoText(10, 20, 0).replace("\r\n", "\n"));

    const AnimSegment& k = *page_->project().segments.find(u"k");
    struct Step {
        int slider;
        int button;    // 1057 put, 1058 delete, 0 only move
        int cellEntry; // chosen before the button; -1 none
        int bandStart; // -1: no band
        int bandEnd;
        QString cellShown;
    };
    // The cell entry index is the cell + 1, since entry 0 is -1. The band runs from the keyframe
    // in force to the next keyframe or to the end, 10. With keyframes at 0 and 6, frame 3 shows
    // band 0 to 6 with cell 1, and frame 8 shows band 6 to 10 with cell 2.
    const Step steps[] = {
        {0, 1057, 2, 0, 10, "1"},  // cell 1 at frame 0
        {6, 1057, 3, 6, 10, "2"},  // cell 2 at frame 6
        {3, 0, -1, 0, 6, "1"},     // frame 3: the keyframe of frame 0
        {8, 0, -1, 6, 10, "2"},    //
        {9, 1058, -1, 6, 10, "2"}, // no keyframe at 9: nothing
        {6, 1058, -1, 0, 10, "1"}, // delete frame 6's
        {1, 0, -1, 0, 10, "1"},    //
        {0, 1058, -1, -1, -1, "0"} // none left: entry "0"
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.slider);
        moveSlider(s.slider);
        if (s.cellEntry >= 0)
            chooseCell(s.cellEntry);
        if (s.button)
            click(s.button);
        // No keyframes are left: no band, the cursor form of the text, and entry "0".
        if (s.bandStart < 0) {
            EXPECT_FALSE(slider()->hasSelection());
            EXPECT_EQ(infoText(), cursorInfoText(10, 20, s.slider).replace("\r\n", "\n"));
        } else {
            EXPECT_EQ(slider()->selectionStart(), s.bandStart);
            EXPECT_EQ(slider()->selectionEnd(), s.bandEnd);
            EXPECT_EQ(
                infoText(),
                regionInfoText(10, 20, s.bandStart, s.bandEnd, s.slider).replace("\r\n", "\n"));
        }
        EXPECT_EQ(combo(1054)->currentText(), s.cellShown);
        EXPECT_EQ(page_->state().selectedCell, s.cellShown.toInt());
        // Without a cell image the keyframes' destinations stay out of the boxes.
        EXPECT_TRUE(edit(1055)->text().isEmpty());
        EXPECT_TRUE(edit(1056)->text().isEmpty());
    }
    // Every keyframe the steps put has been deleted by the end.
    EXPECT_TRUE(k.keyframes().empty());

    // Before the first keyframe: entry "0" and cell 0.
    moveSlider(4);
    chooseCell(4); // cell 3
    click(1057);
    moveSlider(2);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("0"));
    EXPECT_EQ(page_->state().selectedCell, 0);
    EXPECT_EQ(k.keyframeAt(4)->cell, 3);

    // With no frames the keyframe buttons do nothing.
    setDuration(0, false);
    EXPECT_EQ(slider()->maximum(), 0);
    click(1057);
    click(1058);
    EXPECT_TRUE(k.keyframes().empty());
    EXPECT_EQ(k.frameCount(), 0);
}

TEST_F(AnimScriptPageTest, PlaybackShowsOneFramePerTick) {
    load(makeSheet("sheet.png"));
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("p"));
    chooseSegment(QStringLiteral("p"));
    chooseMode(1);
    setDuration(3, false);
    // Keyframes at frames 0, 1 and 2 with cells 0, 5 and 2; each cell is chosen by its entry, the
    // cell + 1.
    for (auto [frameIndex, cell] : {std::pair{0, 0}, {1, 5}, {2, 2}}) {
        moveSlider(frameIndex);
        chooseCell(cell + 1);
        click(1057);
    }
    // Without a cell image the sheet's cell is drawn at the image origin, alone.
    const auto play = [this](int ticks) {
        std::vector<QRgb> shown;
        for (int i = 0; i < ticks; ++i) {
            const QImage f = frame();
            EXPECT_EQ(f.pixel(15, 5), 0xFF000000u) << "only the cell";
            shown.push_back(f.pixel(5, 5));
        }
        return shown;
    };
    const QRgb c0 = cellColour(0), c5 = cellColour(5), c2 = cellColour(2);
    chooseMode(2);
    // Without a loop the frame stops at the last frame, 2, after three ticks.
    EXPECT_EQ(play(5), (std::vector<QRgb>{c0, c5, c2, c2, c2})) << "stays on the last frame";
    chooseMode(1);
    setDuration(3, true);
    chooseMode(2);
    // With a loop the frame wraps: tick 3 shows frame 0 again and tick 4 shows frame 1.
    EXPECT_EQ(play(5), (std::vector<QRgb>{c0, c5, c2, c0, c5})) << "loops";
    // Choosing a segment starts playback over.
    chooseSegment(QStringLiteral("p"));
    EXPECT_EQ(play(2), (std::vector<QRgb>{c0, c5}));
}

TEST_F(AnimScriptPageTest, CellsLandAtTheirDestination) {
    makeSheet("stage_a.png");
    load(makeStage("stage.png"));
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("d"));
    chooseSegment(QStringLiteral("d"));
    chooseMode(1);
    setDuration(2, false);
    moveSlider(0);
    chooseCell(6); // cell 5
    type(1055, "30");
    type(1056, "40");
    click(1057);
    // At zoom z, image point (x, y) covers canvas pixels from z·x. The cell's centre (x + 5, y +
    // 5) must show cell 5, and one pixel just outside each side, plus the origin, must be grey. At
    // z = 2 and (30, 40), the centre is (70, 90) and (29, 40) is checked at (59, 81).
    const auto expectCellAt = [this](const QImage& f, int x, int y, int z) {
        EXPECT_EQ(f.pixel(z * x + z * 5, z * y + z * 5), cellColour(5));
        for (QPoint outside : {QPoint(x - 1, y), QPoint(x + 10, y), QPoint(x, y - 1),
                               QPoint(x, y + 10), QPoint(0, 0)})
            EXPECT_EQ(f.pixel(z * outside.x() + z / 2, z * outside.y() + z / 2), kStageGrey)
                << outside.x() << "," << outside.y();
    };
    expectCellAt(frame(), 30, 40, 1);
    chooseMode(2);
    expectCellAt(frame(), 30, 40, 1);
    chooseMode(1);
    page_->setZoom(2);
    expectCellAt(frame(), 30, 40, 2);
    // Cell -1: only the base image.
    page_->setZoom(1);
    // Entry 0 is cell -1, which draws no cell.
    chooseCell(0);
    EXPECT_EQ(frame().pixel(35, 45), kStageGrey);
}

TEST_F(AnimScriptPageTest, KeysNudgeTheDestination) {
    makeSheet("stage_a.png");
    load(makeStage("stage.png"));
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("n"));
    chooseSegment(QStringLiteral("n"));
    chooseMode(1);
    type(1055, "30");
    type(1056, "40");
    struct Key {
        int box;
        Qt::Key key;
        const char* x;
        const char* y;
    };
    // In either box, A/Left move x by -1, D/Right by +1, W/Up move y by -1 and S/Down by +1. From
    // (30, 40), A gives 29 and Down gives 41; the eight keys end back at (30, 40).
    for (const Key& k : {Key{1056, Qt::Key_A, "29", "40"}, Key{1056, Qt::Key_Down, "29", "41"},
                         Key{1055, Qt::Key_W, "29", "40"}, Key{1055, Qt::Key_Right, "30", "40"},
                         Key{1055, Qt::Key_D, "31", "40"}, Key{1056, Qt::Key_S, "31", "41"},
                         Key{1056, Qt::Key_Left, "30", "41"}, Key{1055, Qt::Key_Up, "30", "40"}}) {
        QTest::keyClick(edit(k.box), k.key);
        EXPECT_EQ(edit(1055)->text(), QString(k.x)) << k.box << " " << k.key;
        EXPECT_EQ(edit(1056)->text(), QString(k.y)) << k.box << " " << k.key;
    }
    EXPECT_EQ(page_->state().destX, 30);
    EXPECT_EQ(page_->state().destY, 40);
    // Chords are the box's own (Ctrl+A selects its text): only plain keys
    // nudge, so that no shortcut moves the cell unseen.
    struct Chord {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Each chord is tried in both boxes, and the destination must not move.
    for (const Chord& c : {Chord{Qt::Key_A, Qt::ControlModifier}, Chord{Qt::Key_D, Qt::AltModifier},
                           Chord{Qt::Key_W, Qt::MetaModifier},
                           Chord{Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier},
                           Chord{Qt::Key_Down, Qt::AltModifier}}) {
        for (int id : {1055, 1056}) {
            QTest::keyClick(edit(id), c.key, c.modifiers);
            EXPECT_EQ(page_->state().destX, 30) << c.key << " in " << id;
            EXPECT_EQ(page_->state().destY, 40) << c.key << " in " << id;
        }
    }
    EXPECT_EQ(edit(1055)->text(), QStringLiteral("30"));
    EXPECT_EQ(edit(1056)->text(), QStringLiteral("40"));
    // Only in the timeline mode.
    chooseMode(2);
    QTest::keyClick(edit(1056), Qt::Key_A);
    EXPECT_EQ(page_->state().destX, 30);

    // Without a cell image: no nudging.
    {
        // The reload asks about unsaved changes; DontSave lets it go ahead, and the recorder ends
        // with the block.
        quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave});
        load(makeSheet("sheet.png"));
    }
    putSegment(QStringLiteral("n"));
    chooseSegment(QStringLiteral("n"));
    chooseMode(1);
    QTest::keyClick(edit(1056), Qt::Key_A);
    QTest::keyClick(edit(1055), Qt::Key_Down);
    // The keys change nothing: the destination stays (0, 0) and box 1055 stays empty.
    EXPECT_EQ(page_->state().destX, 0);
    EXPECT_EQ(page_->state().destY, 0);
    EXPECT_TRUE(edit(1055)->text().isEmpty());
}

TEST_F(AnimScriptPageTest, UnsavedChangesAndSavingOnClose) {
    // Without an image nothing can be saved, so nothing is unsaved.
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("u"));
    EXPECT_FALSE(page_->hasUnsavedChanges());

    load(makeSheet("sheet.png"));
    EXPECT_FALSE(page_->hasUnsavedChanges());
    putSegment(QStringLiteral("u"));
    EXPECT_TRUE(page_->hasUnsavedChanges());
    click(1060);
    EXPECT_FALSE(page_->hasUnsavedChanges());
    EXPECT_TRUE(fs::exists(file("sheet.kasd")));
    // Putting a segment whose grid is already saved leaves nothing unsaved.
    putSegment(QStringLiteral("u")); // the same grid again
    EXPECT_FALSE(page_->hasUnsavedChanges());
    chooseSegment(QStringLiteral("u"));
    chooseMode(1);
    setDuration(4, false);
    EXPECT_TRUE(page_->hasUnsavedChanges());
    click(1061);
    EXPECT_FALSE(page_->hasUnsavedChanges()) << "an export counts";
    putKeyframe(2);
    EXPECT_TRUE(page_->hasUnsavedChanges());
    EXPECT_TRUE(page_->saveChanges());
    EXPECT_FALSE(page_->hasUnsavedChanges());
    // The written project holds the one segment with the keyframe just put; its expected size adds
    // up to 70 bytes.
    EXPECT_EQ(bytesOf(file("sheet.kasd")).size(), 4u + 4 + 2 + 40 + 4 + 16);

    // A save that fails says so, and the changes stay unsaved.
    MessageRecorder messages;
    // Clicking 1058 makes a change, so there is something to save.
    click(1058);
    fs::remove(file("sheet.kasd"));
    // A directory at the project's path makes the save fail.
    fs::create_directory(file("sheet.kasd"));
    EXPECT_FALSE(page_->saveChanges());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("保存失败!"));
    EXPECT_TRUE(page_->hasUnsavedChanges());
}

TEST_F(AnimScriptPageTest, ClosingAsksThenSavesTheProject) {
    load(makeSheet("sheet.png"));
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("c"));
    {
        // Cancel keeps the window open and writes nothing.
        quorvale_test::QuestionRecorder questions({SaveAnswer::Cancel});
        dialog_.close();
        ASSERT_EQ(questions.questions.size(), 1u);
        EXPECT_EQ(questions.questions[0].text,
                  QStringLiteral("“动画脚本(.asd)文件”中的修改尚未保存，是否保存？"));
    }
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_FALSE(fs::exists(file("sheet.kasd")));
    {
        // A save that fails keeps the window open.
        MessageRecorder messages;
        quorvale_test::QuestionRecorder questions({SaveAnswer::Save});
        // The directory makes the save fail, so closing is stopped.
        fs::create_directory(file("sheet.kasd"));
        dialog_.close();
        EXPECT_TRUE(dialog_.isVisible());
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("保存失败!"));
        // Removing the empty directory lets the final save succeed.
        fs::remove(file("sheet.kasd"));
    }
    quorvale_test::QuestionRecorder questions({SaveAnswer::Save});
    dialog_.close();
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_FALSE(fs::exists(file("sheet.asd"))) << "only the project is saved";
    SegmentTable saved;
    // Reading the file back shows that segment "c" was saved with its grid.
    ASSERT_TRUE(loadProjectFile(file("sheet.kasd"), saved));
    ASSERT_NE(saved.find(u"c"), nullptr);
    EXPECT_EQ(saved.find(u"c")->cellsPerRow, 4);
}

TEST_F(AnimScriptPageTest, FailedWritesShowTheirMessage) {
    MessageRecorder messages;
    load(makeSheet("sheet.png"));
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("f"));
    // Directories at both output paths make the save and the export fail, each with its own
    // message.
    fs::create_directory(file("sheet.kasd"));
    fs::create_directory(file("sheet.asd"));
    click(1060);
    click(1061);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("保存失败!"));
    EXPECT_EQ(messages.messages[1].text, QStringLiteral("导出失败!"));
    EXPECT_TRUE(page_->hasUnsavedChanges()) << "nothing was written";

    // An export of no segments writes nothing, silently: still unsaved.
    fs::remove(file("sheet.asd"));
    chooseSegment(QStringLiteral("f"));
    // Deleting the only segment leaves none, so the export writes no file and shows no message;
    // the deletion stays unsaved.
    click(1049);
    click(1061);
    EXPECT_FALSE(fs::exists(file("sheet.asd")));
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_TRUE(page_->hasUnsavedChanges());
}

} // namespace
} // namespace quorvale
