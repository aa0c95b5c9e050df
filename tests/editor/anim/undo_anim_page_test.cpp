// Undo and redo on the animation page: what the page shows after them, the
// nudges of one keyframe as one step, the history across a save, and random
// sequences of changes, undos and redos against the model applied without a
// history.
#include "../gui/gui_fixture.h"
#include "../gui/model_history.h"
#include "anim/project_file.h"
#include "anim/script_export.h"
#include "anim_page_fixture.h"
#include "common/little_endian.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "forms/trackbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <random>

namespace quorvale {
namespace {

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, bytes)) << path;
    return bytes;
}

/// A stage with a cell image of 4 x 2 cells loaded, in the active window.
class UndoAnimStage : public AnimPageFixture {
protected:
    void SetUp() override {
        AnimPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        makeSheet("stage_a.png");
        load(makeStage("stage.png"));
        QApplication::setActiveWindow(&dialog_);
    }
};

/// The stage with segment "walk", 6 frames long, in the timeline mode.
class UndoAnimPage : public UndoAnimStage {
protected:
    void SetUp() override {
        UndoAnimStage::SetUp();
        if (HasFatalFailure())
            return;
        typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
        putSegment(QStringLiteral("walk"));
        chooseSegment(QStringLiteral("walk"));
        chooseMode(1);
        setDuration(6, false);
    }
    void undo() { dialog_.command(kCommandUndo); }
    void redo() { dialog_.command(kCommandRedo); }
    const AnimSegment& walk() { return *page_->project().segments.find(u"walk"); }
    QUndoStack& history() { return page_->history(); }
    /// A keyframe: cell `entry` - 1 at (x, y) on `frame`.
    void keyframe(int frame, int entry, int x, int y) {
        moveSlider(frame);
        chooseCell(entry);
        type(1055, QString::number(x));
        type(1056, QString::number(y));
        click(1057);
    }
};

TEST_F(UndoAnimPage, UndoAndRedoShowTheChange) {
    keyframe(2, 6, 30, 40); // cell 5 at (30, 40)
    keyframe(2, 3, 12, 14); // cell 2 at (12, 14): 修改关键帧
    // The author moves on: another mode, the slider elsewhere.
    moveSlider(5);
    chooseMode(0);
    undo();
    // The timeline mode, the slider on the keyframe, the boxes and the
    // canvas show the keyframe as it is again.
    EXPECT_EQ(combo(1053)->currentIndex(), 1);
    EXPECT_EQ(slider()->value(), 2);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("5"));
    EXPECT_EQ(edit(1055)->text(), QStringLiteral("30"));
    EXPECT_EQ(edit(1056)->text(), QStringLiteral("40"));
    QImage shown = frame();
    EXPECT_EQ(shown.pixel(35, 45), cellColour(5));
    EXPECT_EQ(shown.pixel(15, 17), kStageGrey);
    EXPECT_TRUE(dialog_.grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("undo_anim_keyframe_undone.png"))));
    redo();
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("2"));
    EXPECT_EQ(edit(1055)->text(), QStringLiteral("12"));
    shown = frame();
    EXPECT_EQ(shown.pixel(15, 17), cellColour(2));
    EXPECT_EQ(shown.pixel(35, 45), kStageGrey);

    // A regrid undone: the coordinate mode, the segment chosen, its old
    // grid in the boxes and green on the canvas.
    chooseMode(0);
    typeLayout(2, 0, 10, 10, 0, 0, 4, 2);
    click(1047);
    typeLayout(7, 7, 7, 7, 7, 7, 7, 7);
    chooseMode(1);
    undo();
    EXPECT_EQ(combo(1053)->currentIndex(), 0);
    EXPECT_EQ(page_->currentSegment(), &walk());
    EXPECT_EQ(segmentList()->currentItem()->text(), QStringLiteral("walk"));
    EXPECT_EQ(edit(1038)->text(), QStringLiteral("0"));
    EXPECT_EQ(edit(1040)->text(), QStringLiteral("10"));
    EXPECT_TRUE(page_->state().layoutMatches);
    EXPECT_EQ(frame().pixel(0, 5), 0xFF00FF00u) << "the grid's left edge at x 0, green";

    // A deletion undone: the segment back in its place, keyframes and all,
    // chosen; redone: gone, nothing chosen, the timeline empty.
    putSegment(QStringLiteral("run"));
    putSegment(QStringLiteral("idle"));
    const QStringList order = segmentLabels();
    // "idle" went to the front of run's bucket: run comes back behind it.
    chooseSegment(QStringLiteral("run"));
    click(1049);
    undo();
    EXPECT_EQ(segmentLabels(), order);
    chooseSegment(QStringLiteral("walk"));
    click(1049);
    undo();
    EXPECT_EQ(segmentLabels(), order);
    EXPECT_EQ(page_->currentSegment(), &walk());
    EXPECT_EQ(walk().keyframeAt(2)->cell, 2);
    EXPECT_EQ(slider()->maximum(), 6);
    redo();
    EXPECT_FALSE(segmentLabels().contains(QStringLiteral("walk")));
    EXPECT_EQ(page_->currentSegment(), nullptr);
    EXPECT_EQ(slider()->maximum(), 0);
    EXPECT_TRUE(segmentList()->selectedItems().isEmpty());
}

TEST_F(UndoAnimPage, AShorterDurationUndoneBringsItsKeyframesBack) {
    keyframe(1, 2, 0, 0);
    keyframe(4, 3, 5, 5);
    keyframe(5, 4, 6, 6);
    setDuration(3, true);
    ASSERT_EQ(walk().keyframes().size(), 1u);
    undo();
    EXPECT_EQ(walk().frameCount(), 6);
    EXPECT_FALSE(walk().loops());
    ASSERT_EQ(walk().keyframes().size(), 3u);
    EXPECT_EQ(walk().keyframeAt(5)->destX, 6);
    EXPECT_EQ(edit(1050)->text(), QStringLiteral("6"));
    EXPECT_FALSE(page_->form().get<QCheckBox>(1059)->isChecked());
    redo();
    EXPECT_EQ(walk().frameCount(), 3);
    EXPECT_EQ(walk().keyframes().size(), 1u);
    EXPECT_TRUE(page_->form().get<QCheckBox>(1059)->isChecked());
}

TEST_F(UndoAnimPage, NudgesOfOneKeyframeAreOneStep) {
    keyframe(2, 6, 30, 40);
    const int steps = history().count();
    // Three runs of nudges, each taken in by "添加/修改": one step with the
    // keyframe's setting.
    for (Qt::Key key : {Qt::Key_D, Qt::Key_Right, Qt::Key_S}) {
        QTest::keyClick(edit(1056), key);
        QTest::keyClick(edit(1056), key);
        click(1057);
    }
    EXPECT_EQ(walk().keyframeAt(2)->destX, 34);
    EXPECT_EQ(walk().keyframeAt(2)->destY, 42);
    EXPECT_EQ(history().count(), steps);
    EXPECT_EQ(history().undoText(), QStringLiteral("添加关键帧"));
    undo();
    EXPECT_EQ(walk().keyframeAt(2), nullptr) << "one undo takes the keyframe and its nudges";

    // A typed destination is a step of its own; so is another keyframe's run.
    redo();
    type(1055, "50");
    click(1057);
    EXPECT_EQ(history().count(), steps + 1);
    QTest::keyClick(edit(1055), Qt::Key_A);
    click(1057);
    EXPECT_EQ(history().count(), steps + 1) << "nudges after the typed value join it";
    keyframe(4, 2, 0, 0);
    QTest::keyClick(edit(1055), Qt::Key_D);
    click(1057);
    EXPECT_EQ(history().count(), steps + 2);
    EXPECT_EQ(walk().keyframeAt(4)->destX, 1);
    // A value typed before the nudges makes them a step of their own too.
    type(1056, "9");
    QTest::keyClick(edit(1055), Qt::Key_D);
    click(1057);
    EXPECT_EQ(history().count(), steps + 3);
    EXPECT_EQ(walk().keyframeAt(4)->destX, 2);
    undo();
    EXPECT_EQ(walk().keyframeAt(4)->destX, 1);
    EXPECT_EQ(walk().keyframeAt(4)->destY, 0);
    // Nudged back where it was: the run is no step at all.
    const int before = history().count();
    moveSlider(2);
    QTest::keyClick(edit(1055), Qt::Key_D);
    QTest::keyClick(edit(1055), Qt::Key_A);
    click(1057);
    EXPECT_EQ(history().count(), before);
}

TEST_F(UndoAnimPage, TheHistoryAcrossASave) {
    keyframe(2, 6, 30, 40);
    click(1060);
    EXPECT_FALSE(page_->hasUnsavedChanges());
    const std::vector<uint8_t> saved = bytesOf(file("stage.kasd"));
    // Nudges after the save do not join the step before it.
    QTest::keyClick(edit(1056), Qt::Key_D);
    click(1057);
    EXPECT_TRUE(page_->hasUnsavedChanges());
    undo();
    EXPECT_FALSE(page_->hasUnsavedChanges()) << "back where it was saved";
    EXPECT_EQ(walk().keyframeAt(2)->destX, 30);
    undo();
    EXPECT_TRUE(page_->hasUnsavedChanges()) << "before the save";
    redo();
    EXPECT_FALSE(page_->hasUnsavedChanges());
    // Closing asks only away from the saved point, and saves what is shown.
    redo();
    {
        quorvale_test::QuestionRecorder questions({SaveAnswer::Cancel});
        dialog_.close();
        EXPECT_EQ(questions.questions.size(), 1u);
    }
    undo();
    {
        quorvale_test::QuestionRecorder questions({});
        dialog_.close();
        EXPECT_TRUE(questions.questions.empty());
    }
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(bytesOf(file("stage.kasd")), saved);
}

// Random sequences of changes, undos, redos and saves through the page's
// widgets, against the segment table changed directly: after every step the
// history is as long as the model's, and every save writes the model's files.

/// A model step: the table after it, and the keyframe a run of nudges may
/// join (label empty for other steps).
struct ModelStep {
    SegmentTable table;
    std::u16string keyLabel;
    int32_t keyFrame = -1;
    int32_t keyCell = 0;
};

bool sameTable(const ModelStep& a, const ModelStep& b) {
    return writeProject(a.table) == writeProject(b.table);
}

class UndoRandomAnimPage : public UndoAnimStage, public ::testing::WithParamInterface<int> {
protected:
    /// The model takes a change of the table; a keyframe's change names it,
    /// and a run of nudges joins the step that set that keyframe last.
    void change(const SegmentTable& table, bool nudged = false, const std::u16string& label = {},
                int32_t frame = -1, int32_t cell = 0) {
        model_.change(ModelStep{table, label, frame, cell}, sameTable, [&](const ModelStep& top) {
            return nudged && top.keyLabel == label && top.keyFrame == frame && top.keyCell == cell;
        });
    }
    const SegmentTable& model() const { return model_.now().table; }

    quorvale_test::ModelHistory<ModelStep> model_{ModelStep{}};
};

TEST_P(UndoRandomAnimPage, FilesAreThoseOfTheNetChanges) {
    std::mt19937 random(static_cast<uint32_t>(GetParam()));
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    // "run", "idle", "af" and "bg" share a bucket: their order counts.
    const std::vector<std::u16string> labels = {u"walk", u"run", u"idle", u"af", u"bg"};
    const auto labelsIn = [](const SegmentTable& table) {
        std::vector<std::u16string> found;
        table.forEach(
            [&](const std::u16string& label, const AnimSegment&) { found.push_back(label); });
        return found;
    };
    for (int step = 0; step < 80; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<std::u16string> present = labelsIn(model());
        const int what = pick(14);
        if (what <= 2) { // undo, by the menu or the keys
            if (pick(2) == 0)
                dialog_.command(kCommandUndo);
            else
                QTest::keyClick(segmentList(), Qt::Key_Z, Qt::ControlModifier);
            model_.undo();
        } else if (what <= 4) { // redo
            if (pick(2) == 0)
                dialog_.command(kCommandRedo);
            else
                QTest::keyClick(segmentList(), Qt::Key_Y, Qt::ControlModifier);
            model_.redo();
        } else if (what == 5) { // save
            click(1060);
            model_.save();
            EXPECT_EQ(bytesOf(file("stage.kasd")), writeProject(model()));
        } else if (what == 6 || present.empty()) { // put a segment
            const std::u16string label = labels[pick(static_cast<int>(labels.size()))];
            const AnimGrid grid{pick(5), pick(5), 1 + pick(10), 1 + pick(10),
                                pick(3), pick(3), 1 + pick(4),  1 + pick(3)};
            chooseMode(0);
            typeLayout(grid.originX, grid.originY, grid.cellWidth, grid.cellHeight, grid.hSpacing,
                       grid.vSpacing, grid.cellsPerRow, grid.rowCount);
            putSegment(QString::fromStdU16String(label));
            SegmentTable table = model();
            quorvale::putSegment(table, label, grid);
            change(table);
        } else {
            const std::u16string label = present[pick(static_cast<int>(present.size()))];
            const AnimSegment& segment = *model().find(label);
            const int32_t frames = segment.frameCount();
            const int cells = segment.cellsPerRow * segment.rowCount;
            SegmentTable table = model();
            AnimSegment& changed = *table.find(label);
            if (what == 7) { // delete it
                chooseMode(0);
                chooseSegment(QString::fromStdU16String(label));
                click(1049);
                table.remove(label);
                change(table);
            } else if (what == 8 || frames == 0) { // its duration and loop
                const int n = pick(7);
                const bool loop = pick(2) == 1;
                chooseSegment(QString::fromStdU16String(label));
                chooseMode(1);
                setDuration(n, loop);
                changed.setFrameCount(n, loop);
                change(table);
            } else if (what <= 10 || segment.keyframes().empty()) { // a keyframe typed
                const int frame = pick(frames), entry = pick(cells + 1);
                const int x = pick(40), y = pick(40);
                chooseSegment(QString::fromStdU16String(label));
                chooseMode(1);
                moveSlider(frame);
                chooseCell(entry);
                type(1055, QString::number(x));
                type(1056, QString::number(y));
                click(1057);
                changed.setKeyframe(frame, entry - 1, x, y);
                change(table, false, label, frame, entry - 1);
            } else if (what <= 12) { // a keyframe nudged
                auto key = segment.keyframes().begin();
                std::advance(key, pick(static_cast<int>(segment.keyframes().size())));
                const int32_t frame = key->first;
                AnimKeyframe moved = key->second;
                chooseSegment(QString::fromStdU16String(label));
                chooseMode(1);
                moveSlider(frame);
                static const Qt::Key keys[] = {Qt::Key_A,  Qt::Key_D,    Qt::Key_W,
                                               Qt::Key_S,  Qt::Key_Left, Qt::Key_Right,
                                               Qt::Key_Up, Qt::Key_Down};
                for (int n = 1 + pick(3); n > 0; --n) {
                    const int k = pick(8);
                    QTest::keyClick(edit(1055 + pick(2)), keys[k]);
                    moved.destX += k % 4 == 0 ? -1 : k % 4 == 1 ? 1 : 0;
                    moved.destY += k % 4 == 2 ? -1 : k % 4 == 3 ? 1 : 0;
                }
                click(1057);
                changed.setKeyframe(frame, moved.cell, moved.destX, moved.destY);
                change(table, true, label, frame, moved.cell);
            } else { // a keyframe deleted
                const int32_t frame = segment.keyframes().begin()->first;
                chooseSegment(QString::fromStdU16String(label));
                chooseMode(1);
                moveSlider(frame);
                click(1058);
                changed.clearKeyframe(frame);
                change(table);
            }
        }
        ASSERT_TRUE(model_.matches(page_->history(), page_->hasUnsavedChanges()));
    }
    click(1060);
    click(1061);
    EXPECT_EQ(bytesOf(file("stage.kasd")), writeProject(model()));
    if (!model().empty()) {
        EXPECT_EQ(bytesOf(file("stage.asd")),
                  utf16leWithBom(buildScript(model(), ScriptForm::Copy)));
    }
}

INSTANTIATE_TEST_SUITE_P(UndoSeeds, UndoRandomAnimPage, ::testing::Range(1, 13));

} // namespace
} // namespace quorvale
