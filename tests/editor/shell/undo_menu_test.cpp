// The menu "编辑": where it stands, what its items say, which page's history
// they act on, and the keys that reach them (or a text box instead).
#include "../anim/anim_page_fixture.h"
#include "../gui/gui_fixture.h"
#include "forms/form_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace quorvale {
namespace {

/// The animation page shown, with a sheet loaded and a grid typed.
class UndoMenu : public AnimPageFixture {
protected:
    void SetUp() override {
        AnimPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        load(makeSheet("sheet.png"));
        typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
        // Shortcuts reach the active window only.
        QApplication::setActiveWindow(&dialog_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    }
    QAction* undo() { return dialog_.menuAction(kCommandUndo); }
    QAction* redo() { return dialog_.menuAction(kCommandRedo); }
    /// The texts "撤销 ..." and "重做 ...", and whether each is enabled.
    void expectItems(const QString& undoText, const QString& redoText) {
        EXPECT_EQ(undo()->text(), undoText);
        EXPECT_EQ(redo()->text(), redoText);
        EXPECT_EQ(undo()->isEnabled(), undoText != QStringLiteral("撤销"));
        EXPECT_EQ(redo()->isEnabled(), redoText != QStringLiteral("重做"));
    }
};

TEST_F(UndoMenu, StandsBesideTheFunctionListWithItsShortcuts) {
    QMenuBar* bar = dialog_.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"功能列表", "编辑", "退出"}));
    QMenu* edit = bar->actions()[1]->menu();
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->actions().size(), 2);
    EXPECT_EQ(edit->actions()[0], undo());
    EXPECT_EQ(edit->actions()[1], redo());
    EXPECT_EQ(undo()->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    EXPECT_EQ(redo()->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    expectItems(QStringLiteral("撤销"), QStringLiteral("重做"));

    putSegment(QStringLiteral("walk"));
    // The menu as the author opens it.
    edit->popup(bar->mapToGlobal(bar->actionGeometry(bar->actions()[1]).bottomLeft()));
    QTest::qWait(50);
    EXPECT_TRUE(edit->grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("undo_edit_menu.png"))));
    EXPECT_TRUE(dialog_.grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("undo_main_anim.png"))));
    edit->hide();
}

TEST_F(UndoMenu, ItemsNameTheStepAndFollowTheShownPage) {
    putSegment(QStringLiteral("walk"));
    expectItems(QStringLiteral("撤销 添加Segment"), QStringLiteral("重做"));
    putSegment(QStringLiteral("walk")); // the same grid: no step
    expectItems(QStringLiteral("撤销 添加Segment"), QStringLiteral("重做"));
    type(1040, "5");
    putSegment(QStringLiteral("walk"));
    expectItems(QStringLiteral("撤销 修改Segment"), QStringLiteral("重做"));
    chooseSegment(QStringLiteral("walk"));
    chooseMode(1);
    setDuration(4, false);
    putKeyframe(1);
    expectItems(QStringLiteral("撤销 添加关键帧"), QStringLiteral("重做"));
    undo()->trigger();
    expectItems(QStringLiteral("撤销 设置动画持续时间"), QStringLiteral("重做 添加关键帧"));

    // Each page has its own history; the menu acts on the shown one.
    dialog_.command(kCommandCharCard);
    expectItems(QStringLiteral("撤销"), QStringLiteral("重做"));
    redo()->trigger(); // nothing to redo here: the animation page is untouched
    dialog_.command(kCommandAnimScript);
    expectItems(QStringLiteral("撤销 设置动画持续时间"), QStringLiteral("重做 添加关键帧"));
    EXPECT_EQ(page_->project().segments.find(u"walk")->keyframeAt(1), nullptr);
    redo()->trigger();
    EXPECT_NE(page_->project().segments.find(u"walk")->keyframeAt(1), nullptr);

    // A load starts a new history.
    {
        // The changes are let go.
        quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave});
        load(makeSheet("other.png"));
    }
    expectItems(QStringLiteral("撤销"), QStringLiteral("重做"));
}

TEST_F(UndoMenu, KeysActOnThePageOrOnTheTextBoxThatHasThem) {
    putSegment(QStringLiteral("walk"));
    putSegment(QStringLiteral("run"));
    ASSERT_EQ(segmentLabels().size(), 2);
    // In the page (the list has the keys): the page's history.
    segmentList()->setFocus();
    QTest::keyClick(segmentList(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(segmentLabels(), QStringList{QStringLiteral("walk")});
    QTest::keyClick(segmentList(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(segmentLabels().size(), 2);
    QTest::keyClick(segmentList(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(segmentList(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(segmentLabels().size(), 2);

    // In a text box: the box's own text, not the page.
    QLineEdit* label = edit(1046);
    label->setFocus();
    label->clear();
    QTest::keyClicks(label, "jump");
    QTest::keyClick(label, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(segmentLabels().size(), 2) << "the page's steps stay";
    for (const auto modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                 Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        QTest::keyClick(label, modifiers == Qt::ControlModifier ? Qt::Key_Y : Qt::Key_Z, modifiers);
        EXPECT_EQ(label->text(), QStringLiteral("jump"));
        QTest::keyClick(label, Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(segmentLabels().size(), 2);
    EXPECT_EQ(undo()->text(), QStringLiteral("撤销 添加Segment"));
    EXPECT_FALSE(redo()->isEnabled());
    // The box keeps every shortcut of the two entries, whatever the
    // platform's key scheme calls undo and redo (X11's has no Ctrl+Y).
    for (QAction* action : {undo(), redo()})
        for (const QKeySequence& shortcut : action->shortcuts()) {
            QKeyEvent asked(QEvent::ShortcutOverride, shortcut[0].key(),
                            shortcut[0].keyboardModifiers());
            asked.ignore();
            QApplication::sendEvent(label, &asked);
            EXPECT_TRUE(asked.isAccepted()) << shortcut.toString().toStdString();
        }
}

} // namespace
} // namespace quorvale
