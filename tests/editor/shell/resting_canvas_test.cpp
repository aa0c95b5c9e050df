// The frame loop rests: a tick draws a frame only when something the canvas
// shows has changed, and what the canvas shows is always what a frame drawn
// afresh would show.
#include "../gui/gui_fixture.h"
#include "../gui/main_window_fixture.h"
#include "charcard/char_card_page.h"
#include "forms/form_view.h"
#include "render/canvas_widget.h"
#include "shell/page_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace quorvale {
namespace {

namespace fs = std::filesystem;

/// Counts the canvas's paints: every present paints it at once.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* canvas) { canvas->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class RestingCanvas : public quorvale_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        std::string pattern = (fs::temp_directory_path() / "resting-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        dialog_.command(kCommandCharCard);
        page_ = dynamic_cast<CharCardPage*>(dialog_.page(0));
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(page_->openFile(card("card.png", Qt::darkCyan)));
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// A 500 x 120 card of one colour with a white stripe.
    QString card(const char* name, Qt::GlobalColor colour) {
        QImage image(500, 120, QImage::Format_RGB32);
        image.fill(colour);
        QPainter(&image).fillRect(100, 40, 300, 10, Qt::white);
        const QString path = QString::fromStdString(dir_ + "/" + name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void type(int id, const QString& text) {
        auto* box = page_->form().get<QLineEdit>(id);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    /// What the canvas shows after one tick of the frame loop.
    QImage shown() {
        dialog_.tick();
        return dialog_.canvas()->presented();
    }
    /// A frame drawn afresh, whatever the loop thinks has changed.
    QImage fresh() {
        renderer_.beginFrame();
        dialog_.host().drawCurrent();
        renderer_.endFrame();
        return dialog_.canvas()->presented();
    }

    std::string dir_;
    CharCardPage* page_ = nullptr;
};

TEST_F(RestingCanvas, NothingIsDrawnWhileNothingChanges) {
    shown();
    PaintCounter counter(dialog_.canvas());
    for (int tick = 0; tick < 200; ++tick)
        dialog_.tick();
    // The frame-rate text may change its shown value once every 50 ticks
    // (here, without pacing, each time): only it is drawn again.
    EXPECT_LE(counter.paints, 4);
    EXPECT_EQ(dialog_.canvas()->presented(), fresh());
}

TEST_F(RestingCanvas, EveryChangeIsShownAtTheNextTick) {
    struct Change {
        const char* what;
        std::function<void()> make;
        bool changesTheFrame;
    };
    auto* zoomBox = dialog_.host().zoomBox();
    const Change changes[] = {
        {"typing X", [&] { type(1024, "30"); }, true},
        {"typing the width", [&] { type(1026, "40"); }, true},
        {"添加/修改", [&] { QTest::mouseClick(page_->form().control(1032), Qt::LeftButton); },
         true},
        // Changes without a key or a click: the form and the history say so.
        {"a box written", [&] { page_->form().get<QLineEdit>(1026)->setText("50"); }, true},
        {"Ctrl+Z", [&] { QTest::keyClick(&dialog_, Qt::Key_Z, Qt::ControlModifier); }, true},
        {"Ctrl+Y", [&] { QTest::keyClick(&dialog_, Qt::Key_Y, Qt::ControlModifier); }, true},
        {"undone", [&] { page_->history().undo(); }, true},
        {"redone", [&] { page_->history().redo(); }, true},
        {"the zoom box",
         [&] {
             zoomBox->setCurrentIndex(1);
             emit zoomBox->activated(1);
         },
         true},
        {"the scroll bar", [&] { dialog_.host().onHScroll(kThumbTrack, 100); }, true},
        {"the grid box", [&] { page_->form().get<QCheckBox>(1022)->click(); }, true},
        {"another image",
         [&] {
             quorvale_test::answerTheLoadQuestion(
                 QStringLiteral("字符卡"), SaveAnswer::DontSave,
                 [&] { page_->openFile(card("other.png", Qt::darkMagenta)); });
         },
         true},
        {"another page", [&] { dialog_.command(kCommandAnimScript); }, true},
        {"back again", [&] { dialog_.command(kCommandCharCard); }, true},
        {"hidden and shown",
         [&] {
             dialog_.hide();
             dialog_.show();
         },
         false},
    };
    QImage before = shown();
    for (const Change& change : changes) {
        change.make();
        const QImage after = shown();
        if (change.changesTheFrame) {
            EXPECT_NE(after, before) << change.what << " changed nothing to see";
        }
        EXPECT_EQ(after, fresh()) << change.what << " was not drawn";
        // And the window shows the frame presented.
        const QImage onScreen =
            dialog_.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(onScreen.copy(1, 1, after.width(), after.height()), after) << change.what;
        before = after;
    }
}

TEST_F(RestingCanvas, AFrameAfterALongIdleIsTheFreshOne) {
    // Numbered grid cells at zoom 4 over the image: every kind of drawing.
    page_->form().get<QCheckBox>(1022)->click();
    const char* values[] = {"2", "3", "12", "10", "1", "1", "30", "8"};
    for (int i = 0; i < 8; ++i)
        type(1024 + i, QString::fromLatin1(values[i]));
    page_->setZoom(4);
    const QImage first = shown();
    for (int tick = 0; tick < 1000; ++tick)
        dialog_.tick();
    const QImage idle = dialog_.canvas()->presented();
    const QImage again = fresh();
    EXPECT_EQ(idle, again);
    // Only the frame-rate text's line may read otherwise than at the start.
    const QRect line(idle.width() - 60, idle.height() - 30, 60, 18);
    QImage a = first, b = idle;
    QPainter(&a).fillRect(line, Qt::black);
    QPainter(&b).fillRect(line, Qt::black);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(idle.save(QString::fromStdString(quorvale_test::screenshotPath("idle_frame.png"))));
}

} // namespace
} // namespace quorvale
