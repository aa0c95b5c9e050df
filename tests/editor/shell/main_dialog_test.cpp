// The main window on the screen the offscreen platform was given.
#include "../gui/gui_fixture.h"
#include "app/run_editor.h"
#include "forms/form_view.h"
#include "forms/trackbar.h"
#include "render/canvas_widget.h"
#include "render/renderer.h"
#include "shell/canvas_size.h"
#include "shell/main_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quorvale {
namespace {

using quorvale_test::MessageRecorder;

// Each pair of neighbouring cases sits on a boundary. A canvas size is chosen when the screen is
// at least 331 pixels wider and 201 taller than it, with larger sizes tried first. So 1355 x 969
// still takes 1024 x 768, but one pixel less in either dimension drops it to 800 x 600, and below
// 971 x 681 no size fits.
TEST(CanvasSize, ChosenByTheFirstRowTheScreenFits) {
    struct Case {
        int sw, sh;
        std::optional<CanvasSize> size;
    };
    // Every case runs inside one test, so the streamed screen size names the case that failed.
    for (const Case& c :
         {Case{1920, 1080, CanvasSize{1024, 768}}, Case{1400, 1050, CanvasSize{1024, 768}},
          Case{1355, 969, CanvasSize{1024, 768}}, Case{1354, 969, CanvasSize{800, 600}},
          Case{1355, 968, CanvasSize{800, 600}}, Case{1280, 1024, CanvasSize{800, 600}},
          Case{1131, 801, CanvasSize{800, 600}}, Case{1130, 801, CanvasSize{640, 480}},
          Case{1024, 768, CanvasSize{640, 480}}, Case{971, 681, CanvasSize{640, 480}},
          Case{970, 800, std::nullopt}, Case{1600, 680, std::nullopt}})
        EXPECT_EQ(chooseCanvasSize(c.sw, c.sh), c.size) << c.sw << "x" << c.sh;
}

/// The start on this process's screen (ctest runs it on several).
TEST(MainDialogStart, FitsTheScreen) {
    // The recorder collects the messages the start shows; both branches below check it.
    MessageRecorder messages;
    Renderer renderer;
    MainDialog dialog(renderer);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The expectation applies the same rule to the actual primary screen, so only one of the two
    // branches below runs on a given screen.
    const std::optional<CanvasSize> expected = chooseCanvasSize(screen.width(), screen.height());
    const MainDialog::Start start = dialog.initialise();
    // A screen that is too small stops the start with one message, before any page or display
    // device is made. The page list therefore stays empty and the renderer has no device.
    if (!expected) {
        EXPECT_EQ(start, MainDialog::Start::ScreenTooSmall);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("当前分辩率过低，无法执行本程序!"));
        EXPECT_TRUE(dialog.host().pages().empty());
        EXPECT_FALSE(renderer.hasDevice());
        return;
    }
    ASSERT_EQ(start, MainDialog::Start::Ready);
    EXPECT_TRUE(messages.messages.empty());
    const int w = expected->width, h = expected->height;
    // The window is the canvas plus 380 by 250, even when that is larger than the screen: an 800 x
    // 600 canvas gives 1180 x 850 on a 1131 x 801 screen.
    EXPECT_EQ(dialog.size(), QSize(w + 380, h + 250)) << "never clamped to the screen";
    // The canvas widget sits at 15, 15 and is 2 pixels larger than the w x h back buffer checked
    // at the end, leaving one pixel of border on each side.
    EXPECT_EQ(dialog.canvas()->geometry(), QRect(15, 15, w + 2, h + 2));
    // The controls stack below the canvas's bottom edge at h + 17: the horizontal bar is 15 high,
    // the slider starts 30 lower and is 35 high, and the info box starts at h + 87 and is 60 high.
    // With h = 600 they start at 617, 647 and 687. The vertical bar runs down the canvas's right
    // side at w + 17.
    EXPECT_EQ(dialog.form().control(kHScrollId)->geometry(), QRect(15, h + 17, w + 2, 15));
    EXPECT_EQ(dialog.form().control(kVScrollId)->geometry(), QRect(w + 17, 15, 15, h + 2));
    EXPECT_EQ(dialog.form().control(kSliderId)->geometry(), QRect(15, h + 47, w + 2, 35));
    EXPECT_EQ(dialog.form().control(kInfoBoxId)->geometry(), QRect(15, h + 87, w + 2, 60));
    QWidget* zoom = dialog.form().control(kZoomBoxId);
    // Only the zoom box's right edge is fixed: 15 pixels inside the window's width of w + 380.
    EXPECT_EQ(zoom->x() + zoom->width(), w + 365);
    // All four pages share one rectangle to the right of the vertical bar, 330 wide and as tall as
    // the canvas. They start hidden until a page command shows one.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog.page(i)->geometry(), QRect(w + 45, 40, 330, h));
        EXPECT_FALSE(dialog.page(i)->isVisibleTo(&dialog));
    }
    // The back buffer takes the chosen canvas size itself, not the widget's bordered size.
    EXPECT_EQ(renderer.backBuffer().size(), QSize(w, h));
}

/// The program's exit status on this process's screen: non-zero when the
/// start failed.
TEST(MainDialogStart, ExitStatus) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const bool fits = chooseCanvasSize(screen.width(), screen.height()).has_value();
    // Each run either lets the display device be created or makes its creation fail.
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "with a display device" : "without a display device");
        MessageRecorder messages;
        Renderer renderer;
        // The flag is static, so it is set before runEditor makes the device and cleared right
        // after the run so that later tests get a device.
        Renderer::failNextCreate = !device;
        // The window runs modally: close it as soon as it is up.
        QTimer::singleShot(0, [] {
            if (QWidget* window = QApplication::activeModalWidget())
                window->close();
        });
        const int status = runEditor(renderer);
        Renderer::failNextCreate = false;
        // Status 0 and no message come only when the screen fits and the device is made. A failure
        // in either gives status 1 and exactly one message, so a screen that is too small produces
        // no second message about the device.
        EXPECT_EQ(status, fits && device ? 0 : 1);
        EXPECT_EQ(messages.messages.size(), fits && device ? 0u : 1u);
    }
}

// Tests on this fixture need a screen that fits a canvas, because SetUp fails them otherwise.
// Pacing is turned off, and the tests drive the frame loop by calling tick() themselves.
class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dialog_.initialise(), MainDialog::Start::Ready);
        renderer_.setPacing(false);
    }
    // renderer_ is declared before dialog_, which is built from it, so it is constructed first and
    // destroyed last.
    Renderer renderer_;
    MainDialog dialog_{renderer_};
};

TEST_F(MainDialogTest, StartsWithNoPageAndAnEmptySlider) {
    // A current page of -1 and a checked item of 0 both mean none: no page is shown and no menu
    // item is checked.
    EXPECT_EQ(dialog_.host().currentPage(), -1);
    EXPECT_EQ(dialog_.checkedMenuItem(), 0);
    for (int id : {kCommandCharCard, kCommandAnimScript, kCommandTextBox})
        EXPECT_FALSE(dialog_.menuAction(id)->isChecked());
    EXPECT_FALSE(dialog_.form().control(kHScrollId)->isEnabled());
    EXPECT_FALSE(dialog_.form().control(kVScrollId)->isEnabled());
    EXPECT_EQ(dialog_.form().get<Trackbar>(kSliderId)->maximum(), 0);
    auto* zoom = dialog_.form().get<QComboBox>(kZoomBoxId);
    // The zoom box lists four zoom steps, starting at original size.
    ASSERT_EQ(zoom->count(), 4);
    EXPECT_EQ(zoom->itemText(0), QStringLiteral("原尺寸"));
    EXPECT_EQ(zoom->itemText(3), QStringLiteral("放大8倍"));
    EXPECT_EQ(zoom->currentIndex(), 0);
    // A tick clears the canvas to black and draws the frame-rate text.
    dialog_.tick();
    const QImage& frame = dialog_.canvas()->presented();
    // 0xFF000000 is opaque black in ARGB.
    EXPECT_EQ(frame.pixel(5, 5), 0xFF000000u);
    bool text = false;
    // Any pixel that is not black in the bottom-right 60 x 30 corner counts as the frame-rate
    // text.
    for (int y = frame.height() - 30; y < frame.height(); ++y)
        for (int x = frame.width() - 60; x < frame.width(); ++x)
            text = text || frame.pixel(x, y) != 0xFF000000u;
    EXPECT_TRUE(text) << "frame-rate text in the bottom-right corner";
}

// Menu items map to pages in order: the character card is page 0, the animation script page 1 and
// the text box page 2.
TEST_F(MainDialogTest, MenuSwitchesPagesAndMovesTheCheckMark) {
    dialog_.menuAction(kCommandAnimScript)->trigger();
    EXPECT_EQ(dialog_.host().currentPage(), 1);
    EXPECT_TRUE(dialog_.page(1)->isVisibleTo(&dialog_));
    EXPECT_TRUE(dialog_.menuAction(kCommandAnimScript)->isChecked());
    dialog_.menuAction(kCommandCharCard)->trigger();
    EXPECT_EQ(dialog_.host().currentPage(), 0);
    EXPECT_FALSE(dialog_.page(1)->isVisibleTo(&dialog_));
    EXPECT_FALSE(dialog_.menuAction(kCommandAnimScript)->isChecked());
    EXPECT_TRUE(dialog_.menuAction(kCommandCharCard)->isChecked());
    // The shown page's item again: only the check mark, which stays.
    dialog_.menuAction(kCommandCharCard)->trigger();
    EXPECT_TRUE(dialog_.menuAction(kCommandCharCard)->isChecked());
    EXPECT_EQ(dialog_.host().currentPage(), 0);
    // checkedMenuItem returns the command id of the checked item, not a page index.
    EXPECT_EQ(dialog_.checkedMenuItem(), kCommandCharCard);
}

// Bar values and view offsets have opposite signs: scrolling right by n content pixels at zoom 1
// gives an offset of -n and a bar value of n.
TEST_F(MainDialogTest, ScrollBarsActOnTheShownPage) {
    dialog_.command(kCommandCharCard);
    EditorPage* page = dialog_.page(0);
    // The content is 100 pixels wider than the canvas, so at zoom 1 the horizontal range is 100.
    // The height of 10 is less than the canvas height.
    page->setContentSize(dialog_.canvasSize().width + 100, 10);
    page->resetView();
    auto* bar = dialog_.form().get<QScrollBar>(kHScrollId);
    ASSERT_TRUE(bar->isEnabled());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(page->view().offsetX(), -1);
    EXPECT_EQ(bar->value(), 1);
    // A page step is 10 content pixels, taking the offset from -1 to -11.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(page->view().offsetX(), -11);
    // The bar's own jump to its maximum is undone: its value returns to 11, matching the unchanged
    // offset.
    bar->triggerAction(QAbstractSlider::SliderToMaximum); // not a scroll code: no change
    EXPECT_EQ(page->view().offsetX(), -11);
    EXPECT_EQ(bar->value(), 11);
}

// Escape and Return, which a dialog normally treats as reject and accept, are swallowed, and so is
// Enter in the zoom box. Only the exit command closes the window, with the result Accepted.
TEST_F(MainDialogTest, EnterAndEscapeNeverClose) {
    dialog_.show();
    QTest::keyClick(&dialog_, Qt::Key_Escape);
    QTest::keyClick(&dialog_, Qt::Key_Return);
    QTest::keyClick(dialog_.form().control(kZoomBoxId), Qt::Key_Enter);
    EXPECT_TRUE(dialog_.isVisible());
    dialog_.menuAction(kCommandExit)->trigger();
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_FALSE(renderer_.hasDevice()) << "the close releases the renderer";
}

// One picture is saved per state: first with no page, then for each of the three pages after a
// tick has drawn it.
TEST_F(MainDialogTest, Screenshots) {
    dialog_.show();
    const char* names[] = {"main_no_page.png", "main_charcard.png", "main_anim.png",
                           "main_textbox.png"};
    for (int i = 0; i < 4; ++i) {
        // kCommandCharCard + i - 1 walks the page commands in order, which requires the three
        // command ids to be consecutive.
        if (i > 0)
            dialog_.command(kCommandCharCard + i - 1);
        dialog_.tick();
        EXPECT_TRUE(
            dialog_.grab().save(QString::fromStdString(quorvale_test::screenshotPath(names[i]))));
    }
}

/// The close with unsaved changes, on pages that record their saves.
class MainDialogCloseTest : public ::testing::Test {
protected:
    // Pages 0 to 2 are the factory's TestPage objects, so each test can mark them unsaved and
    // count their saves.
    void SetUp() override {
        ASSERT_EQ(dialog_.initialise(), MainDialog::Start::Ready);
        renderer_.setPacing(false);
        dialog_.show();
        for (int i = 0; i < 3; ++i) {
            pages_[i] = dynamic_cast<quorvale_test::TestPage*>(dialog_.page(i));
            ASSERT_NE(pages_[i], nullptr);
        }
    }
    /// "退出" or the close box.
    void close(bool byMenu) {
        if (byMenu)
            dialog_.menuAction(kCommandExit)->trigger();
        else
            dialog_.close();
    }
    Renderer renderer_;
    // The page factory receives each page's template id and parent and builds a TestPage for it.
    MainDialog dialog_{renderer_, pagesMadeBy(blankPages(), [](int templateId, QWidget* parent) {
                           return std::make_unique<quorvale_test::TestPage>(templateId, parent);
                       })};
    quorvale_test::TestPage* pages_[3] = {};
};

// One unsaved page is asked about exactly once, whichever way the window is closed. Save closes
// the window only when the save succeeds, and a failed save keeps it open after one attempt. Don't
// Save closes without saving, and Cancel keeps the window open.
TEST(MainDialogClose, AsksAboutTheShownPagesUnsavedChanges) {
    using quorvale::SaveAnswer;
    struct Case {
        const char* what;
        SaveAnswer answer;
        bool saveSucceeds;
        bool closed;
        int saves;
    };
    for (bool byMenu : {true, false})
        for (const Case& c : {Case{"save", SaveAnswer::Save, true, true, 1},
                              Case{"save fails", SaveAnswer::Save, false, false, 1},
                              Case{"don't save", SaveAnswer::DontSave, true, true, 0},
                              Case{"cancel", SaveAnswer::Cancel, true, false, 0}}) {
            SCOPED_TRACE(std::string(c.what) + (byMenu ? " by 退出" : " by the close box"));
            Renderer renderer;
            MainDialog dialog(
                renderer, pagesMadeBy(blankPages(), [](int templateId, QWidget* parent) {
                    return std::make_unique<quorvale_test::TestPage>(templateId, parent);
                }));
            ASSERT_EQ(dialog.initialise(), MainDialog::Start::Ready);
            renderer.setPacing(false);
            dialog.show();
            dialog.command(kCommandCharCard);
            auto* page = dynamic_cast<quorvale_test::TestPage*>(dialog.page(0));
            page->unsaved = true;
            page->saveSucceeds = c.saveSucceeds;
            // The recorder answers the single question with the case's answer and keeps its title
            // and text.
            quorvale_test::QuestionRecorder questions({c.answer});
            if (byMenu)
                dialog.menuAction(kCommandExit)->trigger();
            else
                dialog.close();
            ASSERT_EQ(questions.questions.size(), 1u);
            EXPECT_EQ(questions.questions[0].title, QStringLiteral("Quorvale"));
            // The question names the page by its title in quotation marks.
            EXPECT_EQ(questions.questions[0].text,
                      QStringLiteral("“字符卡”中的修改尚未保存，是否保存？"));
            EXPECT_EQ(page->saves, c.saves);
            EXPECT_EQ(!dialog.isVisible(), c.closed);
            // Only a close that goes through releases the device.
            EXPECT_EQ(renderer.hasDevice(), !c.closed) << "the renderer lives while open";
            // With nothing unsaved, the second close asks nothing, so the window and the renderer
            // are gone before the next case.
            if (!c.closed) {
                page->unsaved = false; // lets the window go
                dialog.close();
            }
        }
}

TEST_F(MainDialogCloseTest, NoQuestionWithoutUnsavedChanges) {
    // The animation page is shown and unchanged, so the close goes through with no question.
    dialog_.command(kCommandAnimScript);
    quorvale_test::QuestionRecorder questions({});
    close(false);
    EXPECT_TRUE(questions.questions.empty());
    EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(MainDialogCloseTest, HiddenPagesAreShownAndAskedAboutToo) {
    // Pages 0 and 2 are unsaved while page 1 is shown. The close shows each unsaved page in turn,
    // with its menu item checked, before asking about it.
    pages_[0]->unsaved = true;
    pages_[2]->unsaved = true;
    dialog_.command(kCommandAnimScript);
    std::vector<int> shownWhenAsked;
    // The handler replaces the question box, records the page shown at each question and answers
    // Save.
    quorvale::setSaveQuestionHandler([&](QWidget*, const QString&, const QString& text) {
        shownWhenAsked.push_back(dialog_.host().currentPage());
        EXPECT_TRUE(
            dialog_.menuAction(shownWhenAsked.back() == 0 ? kCommandCharCard : kCommandTextBox)
                ->isChecked())
            << text.toStdString();
        return quorvale::SaveAnswer::Save;
    });
    close(true);
    quorvale_test::failOnUnexpectedMessages();
    // Pages are asked about in the order 0 then 2, and only those two are saved; the clean page 1
    // is not.
    EXPECT_EQ(shownWhenAsked, (std::vector<int>{0, 2}));
    EXPECT_EQ(pages_[0]->saves, 1);
    EXPECT_EQ(pages_[2]->saves, 1);
    EXPECT_EQ(pages_[1]->saves, 0);
    EXPECT_FALSE(dialog_.isVisible());
}

// The shown page, here the text box page 2, is asked about before the hidden page 0. Cancel at any
// question stops the close with no page saved.
TEST_F(MainDialogCloseTest, TheShownPageIsAskedFirstAndCancelStopsTheClose) {
    using quorvale::SaveAnswer;
    struct Case {
        const char* what;
        std::vector<SaveAnswer> answers;
        std::vector<int> asked; ///< the page shown at each question
        bool closed;
    };
    // Don't Save on page 2 followed by Cancel on page 0 still saves nothing and leaves the window
    // open.
    const Case cases[] = {
        {"cancelled at the shown page", {SaveAnswer::Cancel}, {2}, false},
        {"cancelled at the hidden page", {SaveAnswer::DontSave, SaveAnswer::Cancel}, {2, 0}, false},
        {"both saved", {SaveAnswer::Save, SaveAnswer::Save}, {2, 0}, true}, // last: it closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unsaved flags and save counts are reset for each case, since a cancelled case leaves
        // its pages as they were.
        for (int i : {0, 2}) {
            pages_[i]->unsaved = true;
            pages_[i]->saves = 0;
        }
        // The text box page is shown again because a cancelled close leaves the last page asked
        // about on screen.
        dialog_.command(kCommandTextBox);
        std::vector<int> asked;
        std::vector<QString> texts;
        quorvale::setSaveQuestionHandler([&](QWidget*, const QString&, const QString& text) {
            asked.push_back(dialog_.host().currentPage());
            texts.push_back(text);
            // Answers are given in order, and any question beyond the case's list is cancelled.
            return asked.size() <= c.answers.size() ? c.answers[asked.size() - 1]
                                                    : SaveAnswer::Cancel;
        });
        close(false);
        quorvale_test::failOnUnexpectedMessages();
        EXPECT_EQ(asked, c.asked);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], QStringLiteral("“文字框设定文件”中的修改尚未保存，是否保存？"));
        EXPECT_EQ(pages_[2]->saves, c.closed ? 1 : 0);
        EXPECT_EQ(pages_[0]->saves, c.closed ? 1 : 0);
        EXPECT_EQ(!dialog_.isVisible(), c.closed);
        if (c.closed)
            break;
        // The window stays as it was left, the page of the last question shown.
        EXPECT_EQ(dialog_.host().currentPage(), c.asked.back());
    }
}

TEST(SaveQuestion, TheBoxAnswersAsItsButtonsSay) {
    // The question's own box, not the tests' stand-in: each way of leaving
    // it gives its answer.
    QWidget owner;
    struct Case {
        const char* what;
        std::function<void(QMessageBox*)> leave;
        SaveAnswer answer;
    };
    // press returns an action that clicks the button whose text matches, so the cases name buttons
    // by their labels.
    const auto press = [](const char16_t* text) {
        return [text](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QString::fromStdU16String(text))
                    button->click();
        };
    };
    const Case cases[] = {
        {"保存", press(u"保存"), SaveAnswer::Save},
        {"不保存", press(u"不保存"), SaveAnswer::DontSave},
        {"取消", press(u"取消"), SaveAnswer::Cancel},
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
         SaveAnswer::Cancel},
        {"Enter, on the default button",
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, SaveAnswer::Save},
    };
    // An empty handler makes askSaveChanges show its real box.
    quorvale::setSaveQuestionHandler({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString title, text;
        QStringList buttons;
        // The zero-time timer runs inside the box's modal event loop; it reads what the box shows
        // and then leaves it the way the case says.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed assertion returns only from this lambda, leaving the box to the timer
            // below.
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            c.leave(box);
        });
        // Should the box stay open, the test fails rather than hangs.
        QTimer::singleShot(5000, [] {
            if (QWidget* stuck = QApplication::activeModalWidget())
                stuck->close();
        });
        // askSaveChanges returns only once the box is left.
        EXPECT_EQ(quorvale::askSaveChanges(&owner, QStringLiteral("是否保存？")), c.answer);
        EXPECT_EQ(title, QStringLiteral("Quorvale"));
        EXPECT_EQ(text, QStringLiteral("是否保存？"));
        // Both lists are sorted, so the check holds whatever order the platform uses to lay out
        // the buttons.
        QStringList offered{QStringLiteral("保存"), QStringLiteral("不保存"),
                            QStringLiteral("取消")};
        offered.sort();
        buttons.sort();
        EXPECT_EQ(buttons, offered);
    }
    quorvale_test::failOnUnexpectedMessages();
}

// Without a display device, initialise shows one message and reports NoDevice, makes no pages and
// fills no zoom box.
TEST(MainDialogNoDevice, StaysOpenWithoutPages) {
    MessageRecorder messages;
    Renderer renderer;
    MainDialog dialog(renderer);
    // The flag is set after the dialog is built and before initialise, so the failed creation is
    // the one initialise makes.
    Renderer::failNextCreate = true;
    EXPECT_EQ(dialog.initialise(), MainDialog::Start::NoDevice);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("无法创建显示设备"));
    EXPECT_TRUE(dialog.host().pages().empty());
    EXPECT_EQ(dialog.form().get<QComboBox>(kZoomBoxId)->count(), 0);
    // Page commands only move the check mark.
    dialog.command(kCommandTextBox);
    EXPECT_TRUE(dialog.menuAction(kCommandTextBox)->isChecked());
    EXPECT_EQ(dialog.host().currentPage(), -1);
    dialog.tick(); // no device: nothing drawn, no crash
}

} // namespace
} // namespace quorvale
