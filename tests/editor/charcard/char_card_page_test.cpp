// The character card page on real widgets: load, type, add, delete, save,
// export, and what the canvas shows.
#include "../gui/gui_fixture.h"
#include "app/page_factory.h"
#include "charcard/char_card_page.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "render/canvas_widget.h"
#include "render/renderer.h"
#include "shell/main_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quorvale {
namespace {

namespace fs = std::filesystem;
using quorvale_test::MessageRecorder;

class CharCardPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cardpage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_EQ(dialog_.initialise(), MainDialog::Start::Ready);
        renderer_.setPacing(false);
        dialog_.show();
        dialog_.command(kCommandCharCard);
        page_ = dynamic_cast<CharCardPage*>(dialog_.page(0));
        ASSERT_NE(page_, nullptr);
        setOpenFileHandler([this](QWidget*, const QString&) { return answer_; });
    }
    void TearDown() override {
        setOpenFileHandler(nullptr);
        fs::remove_all(dir_);
    }

    /// A black card image with white glyphs on a 16 x 16 grid.
    QString makeCard(const char* name, int width = 500, int height = 120) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setPen(Qt::white);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(12);
        painter.setFont(font);
        for (int i = 0; i < 95; ++i)
            painter.drawText(QRect(2 + (i % 30) * 16, 2 + (i / 30) * 16, 16, 16), Qt::AlignCenter,
                             QString(QChar(32 + i)));
        painter.end();
        const QString path = QString::fromStdString(dir_ + "/" + name);
        image.save(path);
        return path;
    }

    void click(int id) { QTest::mouseClick(page_->form().control(id), Qt::LeftButton); }
    void type(int id, const QString& text) {
        auto* box = page_->form().get<QLineEdit>(id);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    void load(const QString& path) {
        answer_ = path;
        click(1020);
    }
    QComboBox* list() { return page_->form().get<QComboBox>(1021); }
    void choose(int index) {
        // As the author picks an entry: the selection handler runs.
        list()->setCurrentIndex(index);
        emit list()->activated(index);
    }
    QImage frame() {
        dialog_.tick();
        return dialog_.canvas()->presented();
    }

    std::string dir_;
    QString answer_;
    Renderer renderer_;
    MainDialog dialog_{renderer_, makeEditorPage};
    CharCardPage* page_ = nullptr;
};

TEST_F(CharCardPageTest, StartsEmpty) {
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(page_->card().imageSlot, -1);
    for (int id = 1028; id <= 1031; ++id)
        EXPECT_FALSE(page_->form().control(id)->isEnabled()) << id;
    EXPECT_FALSE(page_->form().control(1034)->isEnabled());
    EXPECT_EQ(page_->form().get<QPushButton>(1032)->text(), QStringLiteral("添加/修改"));
    frame(); // draws nothing for the page
}

TEST_F(CharCardPageTest, LoadFillsTheListAndTheView) {
    load(makeCard("card.png"));
    EXPECT_GE(page_->card().imageSlot, 0);
    EXPECT_EQ(page_->contentWidth, 500);
    EXPECT_EQ(page_->contentHeight, 120);
    ASSERT_EQ(list()->count(), 95);
    EXPECT_EQ(list()->itemText(0), QStringLiteral("(空格)"));
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A     "));
    EXPECT_EQ(list()->currentIndex(), 0);
    EXPECT_EQ(page_->form().get<QLineEdit>(1024)->text(), QStringLiteral("0"));
    EXPECT_TRUE(page_->card().applied);
    // A cancelled dialog changes nothing.
    answer_.clear();
    click(1020);
    EXPECT_EQ(list()->count(), 95);
}

TEST_F(CharCardPageTest, SingleModeAddAndDelete) {
    load(makeCard("card.png"));
    choose(33); // "A"
    type(1024, "16");
    EXPECT_FALSE(page_->card().applied);
    type(1026, "8");
    type(1027, "16");
    click(1032);
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A       X:16 Y:0 8x16"));
    EXPECT_TRUE(page_->card().applied);
    EXPECT_EQ(list()->currentIndex(), 33);
    choose(34);
    EXPECT_EQ(page_->form().get<QLineEdit>(1024)->text(), QStringLiteral("0"));
    choose(33);
    EXPECT_EQ(page_->form().get<QLineEdit>(1024)->text(), QStringLiteral("16"));
    EXPECT_EQ(page_->form().get<QLineEdit>(1026)->text(), QStringLiteral("8"));
    click(1033);
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A     "));
    // Boxes take digits only.
    QTest::keyClicks(page_->form().get<QLineEdit>(1025), "x-1");
    EXPECT_EQ(page_->form().get<QLineEdit>(1025)->text(), QStringLiteral("01"));
}

TEST_F(CharCardPageTest, GridModesEnableTheirBoxes) {
    load(makeCard("card.png"));
    click(1022);
    EXPECT_TRUE(page_->card().gridMode);
    for (int id = 1028; id <= 1031; ++id)
        EXPECT_TRUE(page_->form().control(id)->isEnabled()) << id;
    EXPECT_TRUE(page_->form().control(1034)->isEnabled());
    type(1024, "2");
    type(1025, "2");
    type(1026, "16");
    type(1027, "16");
    type(1028, "0");
    type(1029, "0");
    type(1030, "30");
    type(1031, "4");
    // One character by cell number.
    choose(33);
    type(1034, "33");
    click(1032);
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A       X:50 Y:18 16x16"));
    type(1034, "200"); // outside the grid: nothing changes
    choose(34);
    click(1032);
    EXPECT_EQ(list()->itemText(34), QStringLiteral("B     "));
    EXPECT_TRUE(page_->card().applied);
    frame();
    EXPECT_TRUE(dialog_.grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("main_charcard_cells.png"))));
    // Ordered fill: every character.
    click(1023);
    EXPECT_FALSE(page_->form().control(1034)->isEnabled());
    click(1032);
    EXPECT_EQ(list()->itemText(94), QStringLiteral("~       X:66 Y:50 16x16"));
    const QImage shot = frame();
    EXPECT_TRUE(
        shot.save(QString::fromStdString(quorvale_test::screenshotPath("charcard_grid.png"))));
    EXPECT_TRUE(dialog_.grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("main_charcard_grid.png"))));
}

TEST_F(CharCardPageTest, LoadingWhileGridIsTicked) {
    load(makeCard("card.png"));
    click(1022);
    click(1023);
    type(1024, "5");
    load(makeCard("other.png"));
    // The boxes first took the space's rectangle, then grid mode came back;
    // ordered fill stays off though its box is ticked.
    EXPECT_EQ(page_->form().get<QLineEdit>(1024)->text(), QStringLiteral("0"));
    EXPECT_TRUE(page_->card().gridMode);
    EXPECT_FALSE(page_->card().orderedFill);
    EXPECT_TRUE(page_->form().get<QCheckBox>(1023)->isChecked());
    EXPECT_TRUE(page_->form().control(1034)->isEnabled());
}

TEST_F(CharCardPageTest, SaveThenReloadRestoresTheRectangles) {
    const QString card = makeCard("card.png");
    load(card);
    click(1022);
    click(1023);
    type(1024, "2");
    type(1026, "16");
    type(1027, "16");
    type(1030, "30");
    type(1031, "4");
    click(1032);
    const auto rects = page_->card().rects;
    click(1035);
    click(1036);
    EXPECT_TRUE(fs::exists(dir_ + "/card.acd"));
    EXPECT_TRUE(fs::exists(dir_ + "/card.kad"));
    load(makeCard("other.png"));
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A     "));
    load(card);
    EXPECT_EQ(page_->card().rects, rects);
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A       X:50 Y:16 16x16"));
}

TEST_F(CharCardPageTest, FailedWritesShowTheirMessage) {
    MessageRecorder messages;
    load(makeCard("card.png"));
    fs::create_directory(dir_ + "/card.acd"); // a folder where the file should go
    fs::create_directory(dir_ + "/card.kad");
    click(1035);
    click(1036);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("保存失败!"));
    EXPECT_EQ(messages.messages[1].text, QStringLiteral("导出失败!"));
}

TEST_F(CharCardPageTest, AnUnreadableImageLeavesNoImage) {
    const std::string bad = dir_ + "/bad.png";
    ASSERT_TRUE(writeFileSafely(bad, {1, 2, 3}));
    load(QString::fromStdString(bad));
    EXPECT_EQ(page_->card().imageSlot, -1);
    EXPECT_EQ(list()->count(), 95);
    click(1032);
    EXPECT_EQ(list()->itemText(0), QStringLiteral("(空格)"));
}

TEST_F(CharCardPageTest, RectangleColourAndPlaceOnTheCanvas) {
    load(makeCard("card.png"));
    choose(33);
    type(1024, "20");
    type(1025, "10");
    type(1026, "8");
    type(1027, "16");
    click(1032);
    // Zoom 2, scrolled by 10 content pixels: the rectangle starts at canvas x 20.
    page_->setZoom(2);
    dialog_.host().onHScroll(kThumbTrack, 20);
    ASSERT_EQ(page_->offsetX, -10);
    QImage shot = frame();
    EXPECT_EQ(shot.pixel(20, 30), 0xFF00FF00u) << "green while applied";
    EXPECT_EQ(shot.pixel(36, 30), 0xFF00FF00u);
    EXPECT_EQ(shot.pixel(28, 20), 0xFF00FF00u);
    type(1024, "21");
    shot = frame();
    EXPECT_EQ(shot.pixel(22, 30), 0xFFFF0000u) << "red once X differs";
    EXPECT_NE(shot.pixel(20, 30), 0xFF00FF00u);
}

} // namespace
} // namespace quorvale
