// The character card page on real widgets: load, type, add, delete, save,
// export, and what the canvas shows.
#include "../common/act_as_nobody.h"
#include "../gui/gui_fixture.h"
#include "app/page_table.h"
#include "charcard/card_files.h"
#include "charcard/char_card_page.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "render/canvas_widget.h"
#include "render/renderer.h"
#include "shell/main_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>

namespace quorvale {
namespace {

namespace fs = std::filesystem;
using quorvale_test::MessageRecorder;

// The fixture shows the main dialog on the character card page, which must be page 0. The
// file-open dialog is replaced by a lambda returning answer_: load() sets answer_ and clicks 1020,
// and an empty answer_ acts as a cancelled dialog.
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
        // The handler captures this, so it is removed before the fixture is destroyed.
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
        // Glyph i, code point 32 + i, sits in a 16 x 16 cell at column i % 30, row i / 30, from
        // (2, 2). The tilde, i = 94, lands at column 4, row 3: (66, 50).
        for (int i = 0; i < 95; ++i)
            painter.drawText(QRect(2 + (i % 30) * 16, 2 + (i / 30) * 16, 16, 16), Qt::AlignCenter,
                             QString(QChar(32 + i)));
        painter.end();
        const QString path = QString::fromStdString(dir_ + "/" + name);
        image.save(path);
        return path;
    }

    void click(int id) { QTest::mouseClick(page_->form().control(id), Qt::LeftButton); }
    // Selecting all and deleting clears the box. The text is then typed key by key, so the box's
    // input rules apply as they would for the author.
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
    // QComboBox::activated is emitted only on user interaction, not by setCurrentIndex, so it is
    // emitted here by hand.
    void choose(int index) {
        // As the author picks an entry: the selection handler runs.
        list()->setCurrentIndex(index);
        emit list()->activated(index);
    }
    // tick() draws a frame, and presented() returns what the canvas last showed.
    QImage frame() {
        dialog_.tick();
        return dialog_.canvas()->presented();
    }

    std::string dir_;
    QString answer_;
    Renderer renderer_;
    // renderer_ is declared before dialog_, so it already exists when dialog_ is constructed with
    // it.
    MainDialog dialog_{renderer_, editorPages()};
    CharCardPage* page_ = nullptr;
};

TEST_F(CharCardPageTest, StartsEmpty) {
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(page_->imageSlot(), -1);
    // Before grid mode the grid boxes 1028 to 1031 and the cell box 1034 are disabled. An image
    // slot of -1 means no image is loaded.
    for (int id = 1028; id <= 1031; ++id)
        EXPECT_FALSE(page_->form().control(id)->isEnabled()) << id;
    EXPECT_FALSE(page_->form().control(1034)->isEnabled());
    EXPECT_EQ(page_->form().get<QPushButton>(1032)->text(), QStringLiteral("添加/修改"));
    frame(); // draws nothing for the page
}

TEST_F(CharCardPageTest, LoadFillsTheListAndTheView) {
    load(makeCard("card.png"));
    EXPECT_GE(page_->imageSlot(), 0);
    EXPECT_EQ(page_->view().contentWidth(), 500);
    EXPECT_EQ(page_->view().contentHeight(), 120);
    ASSERT_EQ(list()->count(), 95);
    EXPECT_EQ(list()->itemText(0), QStringLiteral("(空格)"));
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A     "));
    EXPECT_EQ(list()->currentIndex(), 0);
    EXPECT_EQ(page_->form().get<QLineEdit>(1024)->text(), QStringLiteral("0"));
    EXPECT_TRUE(page_->layout().applied);
    // A cancelled dialog changes nothing.
    answer_.clear();
    click(1020);
    EXPECT_EQ(list()->count(), 95);
}

TEST_F(CharCardPageTest, SingleModeAddAndDelete) {
    load(makeCard("card.png"));
    choose(33); // "A"
    type(1024, "16");
    // A typed value alone marks the layout as not applied until 1032 writes it.
    EXPECT_FALSE(page_->layout().applied);
    type(1026, "8");
    type(1027, "16");
    click(1032);
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A       X:16 Y:0 8x16"));
    EXPECT_TRUE(page_->layout().applied);
    EXPECT_EQ(list()->currentIndex(), 33);
    choose(34);
    // Choosing an entry fills the boxes from its rectangle. Entry 34 has none, so X reads 0.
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
    EXPECT_TRUE(page_->layout().gridMode);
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
    // Cell 33 of a 30-wide grid at (2, 2) is column 3, row 1. That gives x = 2 + 3 * 16 = 50 and y
    // = 2 + 16 = 18.
    type(1034, "33");
    click(1032);
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A       X:50 Y:18 16x16"));
    // The grid has 30 * 4 = 120 cells, so cell 200 is ignored.
    type(1034, "200"); // outside the grid: nothing changes
    choose(34);
    click(1032);
    EXPECT_EQ(list()->itemText(34), QStringLiteral("B     "));
    EXPECT_TRUE(page_->layout().applied);
    frame();
    EXPECT_TRUE(dialog_.grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("main_charcard_cells.png"))));

    // Zoom 2, scrolled by 10 content pixels. Worked out by hand, in canvas
    // pixels: cell 0 at (2 * (2 - 10), 2 * 2) = (-16, 4), pitch 32 both
    // ways; column edges at x = 16, 48, 80, ... from y 4 to 4 + 4 * 32 =
    // 132, row edges at y = 4, 36, 68, 100, 132 across the canvas.
    page_->setZoom(2);
    // 20 canvas pixels at zoom 2 are the 10 content pixels that the offset of -10 confirms.
    dialog_.host().onHScroll(kThumbTrack, 20);
    ASSERT_EQ(page_->view().offsetX(), -10);
    const QImage numbered = frame();
    for (int x : {16, 48, 80, 784})
        for (int y : {10, 60, 131})
            EXPECT_EQ(numbered.pixel(x, y), 0xFF00FF00u) << x << "," << y;
    for (int y : {4, 36, 68, 100, 132})
        for (int x : {0, 30, 400, 799})
            EXPECT_EQ(numbered.pixel(x, y), 0xFF00FF00u) << x << "," << y;
    // y 140 lies below the last row edge at 132.
    EXPECT_NE(numbered.pixel(16, 140), 0xFF00FF00u) << "below the grid";
    // The numbers are what ordered fill leaves out: every pixel they change
    // lies in a 24 x 16 box at a cell's top-left corner, (-16 + 32c, 4 + 32r),
    // and every box wholly on the canvas has ink.
    click(1023);
    const QImage plain = frame();
    // Ordered fill is ticked again, and the frame must match the first one exactly. So the only
    // difference from plain is the numbers.
    click(1023);
    ASSERT_EQ(frame(), numbered);
    std::map<std::pair<int, int>, int> inkPerBox;
    for (int y = 0; y < numbered.height(); ++y)
        for (int x = 0; x < numbered.width(); ++x) {
            if (numbered.pixel(x, y) == plain.pixel(x, y))
                continue;
            // For x = 20, c = 36 / 32 = 1, and 36 % 32 = 4 falls inside that cell's 24-pixel box.
            // For y below 4, r rounds to 0, so the y >= 4 test is what keeps those rows out of the
            // box.
            const int c = (x + 16) / 32, r = (y - 4) / 32;
            const bool inBox = y >= 4 && r < 4 && (x + 16) % 32 < 24 && (y - 4) % 32 < 16;
            ASSERT_TRUE(inBox) << "number ink outside the boxes at " << x << "," << y;
            ++inkPerBox[{c, r}];
        }
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c < 25; ++c) // boxes wholly within x 0..799
            EXPECT_GT((inkPerBox[{c, r}]), 5) << "cell " << c + 30 * r;
    page_->setZoom(1);

    // Ordered fill: every character.
    click(1023);
    // Ordered fill disables the cell box, and one click fills every character in order. The tilde,
    // cell 94, gets (66, 50).
    EXPECT_FALSE(page_->form().control(1034)->isEnabled());
    click(1032);
    EXPECT_EQ(list()->itemText(94), QStringLiteral("~       X:66 Y:50 16x16"));
    const QImage shot = frame();
    EXPECT_TRUE(
        shot.save(QString::fromStdString(quorvale_test::screenshotPath("charcard_grid.png"))));
    EXPECT_TRUE(dialog_.grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("main_charcard_grid.png"))));
}

TEST_F(CharCardPageTest, LoadingWhileGridIsTickedKeepsWhatThePageShows) {
    load(makeCard("card.png"));
    click(1022);
    click(1023);
    type(1024, "5");
    type(1026, "16");
    type(1027, "16");
    type(1028, "1");
    type(1029, "2");
    type(1030, "30");
    type(1031, "4");
    type(1034, "7");
    load(makeCard("other.png"));
    // All eight boxes keep their numbers, and the layout holds every value
    // the page shows, with ordered fill as its box says.
    const CardLayout& layout = page_->layout();
    const std::pair<int, const char*> shown[] = {{1024, "5"},  {1025, "0"}, {1026, "16"},
                                                 {1027, "16"}, {1028, "1"}, {1029, "2"},
                                                 {1030, "30"}, {1031, "4"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(page_->form().get<QLineEdit>(id)->text(), QString(text)) << id;
    EXPECT_EQ(layout.originX, 5);
    EXPECT_EQ(layout.originY, 0);
    EXPECT_EQ(layout.symbolWidth, 16);
    EXPECT_EQ(layout.symbolHeight, 16);
    EXPECT_EQ(layout.hSpacing, 1);
    EXPECT_EQ(layout.vSpacing, 2);
    EXPECT_EQ(layout.symbolsPerRow, 30);
    EXPECT_EQ(layout.rowCount, 4);
    EXPECT_TRUE(layout.gridMode);
    EXPECT_TRUE(page_->form().get<QCheckBox>(1023)->isChecked());
    EXPECT_TRUE(layout.orderedFill);
    EXPECT_FALSE(page_->form().control(1034)->isEnabled());
    EXPECT_FALSE(layout.applied) << "a red grid until it is written";
    // The same grid on a new card is one click of "添加/修改".
    click(1032);
    EXPECT_TRUE(layout.applied);
    // Spacings 1 and 2 make the pitch 17 across and 18 down. "!" is at 5 + 17 = 22, and the tilde,
    // column 4 and row 3, is at 5 + 4 * 17 = 73 and 3 * 18 = 54.
    EXPECT_EQ(list()->itemText(0), QStringLiteral("(空格)  X:5 Y:0 16x16"));
    EXPECT_EQ(list()->itemText(1), QStringLiteral("!       X:22 Y:0 16x16"));
    EXPECT_EQ(list()->itemText(94), QStringLiteral("~       X:73 Y:54 16x16"));

    // Unticked boxes are taken too: without ordered fill the cell box works.
    click(1023);
    {
        // The fill just applied is unsaved, so this load asks first, and the answer lets the
        // changes go.
        quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave});
        load(makeCard("third.png"));
    }
    EXPECT_FALSE(page_->layout().orderedFill);
    EXPECT_TRUE(page_->form().control(1034)->isEnabled());
    EXPECT_EQ(page_->layout().symbolsPerRow, 30);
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
    // With no Y typed the origin is (2, 0), so "A" in column 3, row 1 later shows X:50 Y:16.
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
    // Save and export each report their own failure, in the order clicked.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("保存失败!"));
    EXPECT_EQ(messages.messages[1].text, QStringLiteral("导出失败!"));
}

TEST_F(CharCardPageTest, ChangesAreUnsavedUntilSavedOrExported) {
    EXPECT_FALSE(page_->hasUnsavedChanges()) << "no card yet";
    load(makeCard("card.png"));
    EXPECT_FALSE(page_->hasUnsavedChanges()) << "as loaded";
    struct Step {
        const char* what;
        std::function<void()> act;
        bool unsaved;
    };
    const Step steps[] = {
        {"typing a value", [&] { type(1024, "16"); }, false},
        {"adding a rectangle", [&] { click(1032); }, true},
        {"saving", [&] { click(1035); }, false},
        {"deleting it", [&] { click(1033); }, true},
        {"exporting", [&] { click(1036); }, false},
        {"adding it again", [&] { click(1032); }, true},
        // The same rectangles as exported, but two steps later in the history.
        {"deleting it again", [&] { click(1033); }, true},
        {"undoing the deletion", [&] { dialog_.command(kCommandUndo); }, true},
        {"undoing the addition too", [&] { dialog_.command(kCommandUndo); }, false},
        {"redoing the addition", [&] { dialog_.command(kCommandRedo); }, true},
        {"adding it once more", [&] { click(1032); }, true},
        {"loading the saved card again, the changes let go",
         [&] {
             quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave});
             load(QString::fromStdString(dir_ + "/card.png"));
         },
         false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(page_->hasUnsavedChanges(), step.unsaved) << step.what;
    }
}

TEST_F(CharCardPageTest, ClosingWithUnsavedChangesSavesTheProject) {
    load(makeCard("card.png"));
    choose(33);
    type(1024, "16");
    type(1026, "8");
    type(1027, "16");
    click(1032);
    {
        quorvale_test::QuestionRecorder questions({SaveAnswer::Cancel, SaveAnswer::Save});
        // The exit menu asks, and Cancel keeps the dialog open with nothing written. close() asks
        // again and gets Save.
        dialog_.menuAction(kCommandExit)->trigger();
        EXPECT_TRUE(dialog_.isVisible()) << "cancelled";
        EXPECT_FALSE(fs::exists(dir_ + "/card.acd"));
        dialog_.close();
        EXPECT_FALSE(dialog_.isVisible());
        ASSERT_EQ(questions.questions.size(), 2u);
    }
    // "保存" wrote the project, as the page's own save does; not the export.
    CharCard saved;
    saved.startImage(dir_ + "/card.png", true);
    ASSERT_TRUE(loadCardProject(saved));
    // X 16 with width 8 and height 16 is stored as left 16, top 0, right 24, bottom 16.
    EXPECT_EQ(saved.rects[33], (CharRect{16, 0, 24, 16}));
    EXPECT_FALSE(fs::exists(dir_ + "/card.kad"));
}

TEST_F(CharCardPageTest, ReadOnlyFilesAreRefusedAndKept) {
    load(makeCard("card.png"));
    type(1026, "8");
    click(1032);
    // The author protected both files; the folder stays writable.
    const std::vector<uint8_t> acd{7, 7}, kad{8, 8, 8};
    ASSERT_TRUE(writeFileSafely(dir_ + "/card.acd", acd));
    ASSERT_TRUE(writeFileSafely(dir_ + "/card.kad", kad));
    ASSERT_EQ(::chmod((dir_ + "/card.acd").c_str(), 0444), 0);
    ASSERT_EQ(::chmod((dir_ + "/card.kad").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    MessageRecorder messages;
    {
        quorvale_test::ActAsNobody nobody;
        // Files with mode 0444 in a writable folder stop only an unprivileged process, so the case
        // is skipped without one.
        if (!nobody.unprivileged())
            GTEST_SKIP() << nobody.why();
        click(1035);
        click(1036);
    }
    // The recorder outlives the dropped privileges, so both failures are counted here.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("保存失败!"));
    EXPECT_EQ(messages.messages[1].text, QStringLiteral("导出失败!"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(dir_ + "/card.acd", bytes));
    EXPECT_EQ(bytes, acd);
    ASSERT_TRUE(readWholeFile(dir_ + "/card.kad", bytes));
    EXPECT_EQ(bytes, kad);
    EXPECT_TRUE(page_->hasUnsavedChanges()) << "nothing was saved";
}

TEST_F(CharCardPageTest, ListColumnsLineUp) {
    load(makeCard("card.png"));
    // Characters of every width, with numbers of one to four digits.
    const int indices[] = {1, 7, 9, 14, 33, 41, 44, 55, 64, 73, 76, 90, 94};
    for (int k = 0; k < static_cast<int>(std::size(indices)); ++k) {
        choose(indices[k]);
        type(1024, QString::number(k * 97 % 1000));
        type(1025, QString::number(k * 16));
        type(1026, QString::number(8 + k));
        type(1027, "16");
        click(1032);
    }
    // "X:" starts at the same place whatever the character before it.
    const QFontMetrics metrics(list()->font());
    std::set<int> xColumn;
    for (int index : indices) {
        const QString text = list()->itemText(index);
        // The pixel width of the text before "X:" must be one value for all entries, whichever
        // character precedes it.
        xColumn.insert(metrics.horizontalAdvance(text.left(text.indexOf(QStringLiteral("X:")))));
    }
    EXPECT_EQ(xColumn.size(), 1u);
    // The open list draws with its view's font: there too every digit has
    // one width, so numbers of as many digits take as much room.
    const QFontMetrics shown(list()->view()->font());
    std::set<int> digitWidths;
    for (QChar digit : QStringLiteral("0123456789"))
        digitWidths.insert(shown.horizontalAdvance(digit));
    EXPECT_EQ(digitWidths.size(), 1u);
    // The list as the author sees it, with these entries in it.
    auto* view = qobject_cast<QListView*>(list()->view());
    ASSERT_NE(view, nullptr);
    // Row 0 and the edited entries stay visible, so the screenshot shows them.
    for (int row = 0; row < list()->count(); ++row) {
        bool keep = row == 0;
        for (int index : indices)
            keep = keep || row == index;
        view->setRowHidden(row, !keep);
    }
    list()->setCurrentIndex(0);
    list()->showPopup();
    // The wait lets the popup appear before it is grabbed.
    QTest::qWait(50);
    EXPECT_TRUE(view->window()->grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("charcard_list_song.png"))));
    list()->hidePopup();
}

TEST_F(CharCardPageTest, ALoadOverUnsavedChangesAsksFirst) {
    const QString card = makeCard("card.png"), other = makeCard("other.png");
    for (const quorvale_test::LoadAnswer& c : quorvale_test::kLoadAnswers) {
        SCOPED_TRACE(c.what);
        // Removing the project each round makes the saved check depend only on this round's
        // answer.
        fs::remove(dir_ + "/card.acd");
        load(card);
        choose(33);
        type(1026, "8");
        type(1027, "16");
        click(1032);
        ASSERT_TRUE(page_->hasUnsavedChanges());
        const int32_t slot = page_->imageSlot();
        quorvale_test::answerTheLoadQuestion(QStringLiteral("字符卡"), c.answer,
                                             [&] { load(other); });
        EXPECT_EQ(page_->card().imagePath, (c.loaded ? other : card).toStdString());
        EXPECT_EQ(page_->card().isSet(33), !c.loaded);
        EXPECT_EQ(page_->hasUnsavedChanges(), !c.loaded);
        EXPECT_EQ(fs::exists(dir_ + "/card.acd"), c.saved);
        if (!c.loaded) {
            EXPECT_EQ(page_->imageSlot(), slot) << "the image stays";
            EXPECT_EQ(list()->itemText(33), QStringLiteral("A       X:0 Y:0 8x16"));
            // Undoing back to the state as loaded leaves nothing unsaved, so the next round's
            // load(card) asks no question.
            page_->history().undo(); // as loaded: the next load asks nothing
        }
    }
    // Nothing unsaved, or a cancelled file dialog: no question.
    quorvale_test::QuestionRecorder none({});
    choose(33);
    type(1026, "8");
    type(1027, "16");
    click(1032);
    // An empty path is a cancelled file dialog: no question, and the change stays.
    load(QString());
    EXPECT_TRUE(page_->card().isSet(33));
    page_->history().undo();
    load(card);
    EXPECT_EQ(page_->card().imagePath, card.toStdString());
}

TEST_F(CharCardPageTest, ADamagedProjectIsReportedAndKeptBeforeTheFirstSave) {
    const QString card = makeCard("card.png");
    // 100 bytes hold 6 whole 16-byte rectangles (96 bytes) and 4 more. The bytes are all 1, so
    // rectangle 5 comes out set.
    const std::vector<uint8_t> cut(100, 1); // six whole rectangles and a part
    ASSERT_TRUE(writeFileSafely(dir_ + "/card.acd", cut));
    {
        MessageRecorder messages;
        load(card);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
        EXPECT_EQ(messages.messages[0].text,
                  QStringLiteral("工程文件已损坏: card.acd\n只读入了其中完整的 6 "
                                 "个字符的矩形。\n第一次保存前，原文件会先备份为 "
                                 "card.acd.bak，不会丢失。"));
    }
    EXPECT_TRUE(page_->card().isSet(5));
    click(1035);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(readWholeFile(dir_ + "/card.acd.bak", kept));
    EXPECT_EQ(kept, cut);
    // The next damaged read names the next free backup; a whole file is
    // read silently.
    ASSERT_TRUE(writeFileSafely(dir_ + "/card.acd", std::vector<uint8_t>(1600, 0)));
    EXPECT_EQ(quorvale_test::screenshotOfBox("charcard_damaged_project.png", [&] { load(card); }),
              QStringLiteral("工程文件已损坏: card.acd\n只读入了其中完整的 95 "
                             "个字符的矩形。\n第一次保存前，原文件会先备份为 "
                             "card.acd.1.bak，不会丢失。"));
    quorvale_test::QuestionRecorder none({});
    // 1520 bytes is the whole size, so this load is read silently.
    ASSERT_TRUE(writeFileSafely(dir_ + "/card.acd", std::vector<uint8_t>(1520, 0)));
    load(card);
}

TEST_F(CharCardPageTest, WithoutAnImageSaveAndExportSaySo) {
    const std::string bad = dir_ + "/坏图片.png";
    ASSERT_TRUE(writeFileSafely(bad, {1, 2, 3}));
    for (const bool triedOne : {false, true}) {
        SCOPED_TRACE(triedOne ? "after an unreadable image" : "before any image");
        MessageRecorder messages;
        if (triedOne)
            load(QString::fromStdString(bad));
        // The unreadable image's own message is cleared, so only the save and export messages are
        // counted.
        messages.messages.clear();
        click(1035);
        click(1036);
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("未载入图片，无法保存!"));
        EXPECT_EQ(messages.messages[1].text, QStringLiteral("未载入图片，无法导出!"));
        EXPECT_FALSE(fs::exists(dir_ + "/坏图片.acd"));
    }
    EXPECT_EQ(
        quorvale_test::screenshotOfBox("charcard_save_without_image.png", [&] { click(1035); }),
        QStringLiteral("未载入图片，无法保存!"));
}

TEST_F(CharCardPageTest, AnUnreadableImageIsReportedAndLeavesNoImage) {
    const std::string bad = dir_ + "/坏图片.png";
    ASSERT_TRUE(writeFileSafely(bad, {1, 2, 3}));
    MessageRecorder messages;
    load(QString::fromStdString(bad));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("无法读取图片: 坏图片.png"));
    EXPECT_EQ(page_->imageSlot(), -1);
    // The list keeps all 95 characters without an image, but adding writes no rectangle.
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
    ASSERT_EQ(page_->view().offsetX(), -10);
    QImage shot = frame();
    // At zoom 2 with offset -10, X 20 maps to canvas x (20 - 10) * 2 = 20, and the right edge, 20
    // + 8, maps to 36. Y 10 maps to 20, so (28, 20) lies on the top edge.
    EXPECT_EQ(shot.pixel(20, 30), 0xFF00FF00u) << "green while applied";
    EXPECT_EQ(shot.pixel(36, 30), 0xFF00FF00u);
    EXPECT_EQ(shot.pixel(28, 20), 0xFF00FF00u);
    type(1024, "21");
    shot = frame();
    // X 21 is typed but not applied. The rectangle drawn from the boxes moves to canvas x 22 and
    // turns red.
    EXPECT_EQ(shot.pixel(22, 30), 0xFFFF0000u) << "red once X differs";
    EXPECT_NE(shot.pixel(20, 30), 0xFF00FF00u);
}

} // namespace
} // namespace quorvale
