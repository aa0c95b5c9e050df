// Undo and redo on the character card page: what the page shows after them,
// and random sequences of changes, undos, redos and saves against the card
// changed directly.
#include "../gui/gui_fixture.h"
#include "../gui/main_window_fixture.h"
#include "../gui/model_history.h"
#include "charcard/card_files.h"
#include "charcard/card_layout.h"
#include "charcard/char_card_page.h"
#include "common/little_endian.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "render/canvas_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace quorvale {
namespace {

namespace fs = std::filesystem;

/// The character card page shown, a grey 200 x 100 card loaded.
class UndoCharCardPage : public quorvale_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // If the base fixture failed fatally, there is no window to set up.
        if (HasFatalFailure())
            return;
        std::string pattern = (fs::temp_directory_path() / "undocard-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the buffer, so after this the pattern holds the
        // directory made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        dialog_.command(kCommandCharCard);
        page_ = dynamic_cast<CharCardPage*>(dialog_.page(0));
        ASSERT_NE(page_, nullptr);
        QImage card(200, 100, QImage::Format_RGB32);
        card.fill(0xFF808080u);
        ASSERT_TRUE(card.save(QString::fromStdString(dir_ + "/card.png")));
        // Every open-file question from here on answers with the grey card. Clicking 1020 loads it
        // now and again when a test clicks it.
        setOpenFileHandler([this](QWidget*, const QString&) {
            return QString::fromStdString(dir_ + "/card.png");
        });
        click(1020);
        // The dialog is made active before any test sends key clicks.
        QApplication::setActiveWindow(&dialog_);
    }
    void TearDown() override {
        // The handler is cleared so it cannot outlive this test's directory.
        setOpenFileHandler(nullptr);
        fs::remove_all(dir_);
    }

    void click(int id) { QTest::mouseClick(page_->form().control(id), Qt::LeftButton); }
    QLineEdit* box(int id) { return page_->form().get<QLineEdit>(id); }
    void type(int id, int value) {
        // The old text is selected and erased first, so the box holds only the new number.
        box(id)->selectAll();
        QTest::keyClick(box(id), Qt::Key_Backspace);
        QTest::keyClicks(box(id), QString::number(value));
    }
    QComboBox* list() { return page_->form().get<QComboBox>(1021); }
    void choose(int index) {
        list()->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only on user choice, so it is
        // emitted here for the page to react.
        emit list()->activated(index);
    }
    /// The two mode boxes ticked as asked.
    void modes(bool grid, bool ordered) {
        // A click toggles a box, so it is clicked only when the box differs from what is asked.
        if (page_->form().get<QCheckBox>(1022)->isChecked() != grid)
            click(1022);
        if (page_->form().get<QCheckBox>(1023)->isChecked() != ordered)
            click(1023);
    }
    /// In single mode, character `index` gets the rectangle typed.
    void rectangle(int index, int x, int y, int w, int h) {
        modes(false, false);
        choose(index);
        // Boxes 1024 to 1027 take X, Y, width and height, and 1032 writes them. The card then
        // holds {x, y, x + w, y + h}.
        for (auto [id, value] : {std::pair{1024, x}, {1025, y}, {1026, w}, {1027, h}})
            type(id, value);
        click(1032);
    }
    /// The eight grid values typed.
    void grid(const CardLayout& l) {
        const int values[] = {l.originX,  l.originY,  l.symbolWidth,   l.symbolHeight,
                              l.hSpacing, l.vSpacing, l.symbolsPerRow, l.rowCount};
        // Boxes 1024 to 1031 take the values in this order, so 1030 shows the cells per row.
        for (int i = 0; i < 8; ++i)
            type(1024 + i, values[i]);
    }
    std::vector<uint8_t> bytesOf(const std::string& name) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(readWholeFile(dir_ + "/" + name, bytes)) << name;
        return bytes;
    }
    QImage frame() {
        // A tick first, so the canvas presents the current state before it is read.
        dialog_.tick();
        return dialog_.canvas()->presented();
    }

    std::string dir_;
    CharCardPage* page_ = nullptr;
};

TEST_F(UndoCharCardPage, UndoAndRedoShowTheChange) {
    rectangle(33, 20, 10, 8, 16); // "A"
    rectangle(33, 40, 30, 8, 16);
    // Choosing another character first shows that the undo selects "A" again.
    choose(34);
    EXPECT_EQ(page_->history().undoText(), QStringLiteral("设置字符矩形"));
    dialog_.command(kCommandUndo);
    // "A" chosen again, its first rectangle in the boxes, in the list and
    // green on the canvas.
    EXPECT_EQ(list()->currentIndex(), 33);
    EXPECT_EQ(box(1024)->text(), QStringLiteral("20"));
    EXPECT_EQ(box(1025)->text(), QStringLiteral("10"));
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A       X:20 Y:10 8x16"));
    EXPECT_TRUE(page_->layout().applied);
    // Pixel (20, 15) is on the left edge of the first rectangle, at x = 20 between y = 10 and 26.
    EXPECT_EQ(frame().pixel(20, 15), 0xFF00FF00u);
    dialog_.command(kCommandRedo);
    EXPECT_EQ(box(1024)->text(), QStringLiteral("40"));
    EXPECT_EQ(list()->itemText(33), QStringLiteral("A       X:40 Y:30 8x16"));
    EXPECT_EQ(frame().pixel(40, 35), 0xFF00FF00u);

    // Ordered fill undone: the grid it was made with in the boxes, red (its
    // rectangles are gone); redone: green again.
    modes(true, true);
    CardLayout l;
    l.originX = 2;
    l.symbolWidth = 10;
    l.symbolHeight = 10;
    // Nineteen per row by 5 rows gives 95 cells. The tilde, 94, is row 4 and column 18, at X = 2 +
    // 18 × 10 = 182 and Y = 40, as the redo shows.
    l.symbolsPerRow = 19;
    l.rowCount = 5;
    grid(l);
    click(1032);
    EXPECT_EQ(page_->history().undoText(), QStringLiteral("填充全部字符矩形"));
    modes(false, false);
    rectangle(1, 0, 0, 1, 1);
    dialog_.command(kCommandUndo);
    // The first undo takes back the single rectangle, and the second the ordered fill, with its
    // modes and grid values.
    dialog_.command(kCommandUndo);
    EXPECT_TRUE(page_->form().get<QCheckBox>(1022)->isChecked());
    EXPECT_TRUE(page_->form().get<QCheckBox>(1023)->isChecked());
    EXPECT_EQ(box(1024)->text(), QStringLiteral("2"));
    EXPECT_EQ(box(1030)->text(), QStringLiteral("19"));
    EXPECT_EQ(list()->itemText(94), QStringLiteral("~     "));
    EXPECT_FALSE(page_->layout().applied);
    // Pixel (2, 5) is on the left edge of cell 0, drawn red now that the layout is not applied.
    EXPECT_EQ(frame().pixel(2, 5), 0xFFFF0000u);
    dialog_.command(kCommandRedo);
    EXPECT_EQ(list()->itemText(94), QStringLiteral("~       X:182 Y:40 10x10"));
    EXPECT_TRUE(page_->layout().applied);
    EXPECT_EQ(frame().pixel(2, 5), 0xFF00FF00u);

    // "删除" undone.
    rectangle(5, 1, 2, 3, 4);
    // Button 1033 deletes the selected rectangle.
    click(1033);
    EXPECT_EQ(page_->history().undoText(), QStringLiteral("删除字符矩形"));
    dialog_.command(kCommandUndo);
    EXPECT_EQ(page_->card().rects[5], (CharRect{1, 2, 4, 6}));
}

TEST_F(UndoCharCardPage, TheHistoryAcrossASaveAndALoad) {
    rectangle(33, 20, 10, 8, 16);
    // Button 1035 saves the project, with "A" at {20, 10, 28, 26}.
    click(1035);
    rectangle(34, 1, 1, 1, 1);
    EXPECT_TRUE(page_->hasUnsavedChanges());
    dialog_.command(kCommandUndo);
    // One undo goes back to the saved point, so nothing is unsaved.
    EXPECT_FALSE(page_->hasUnsavedChanges());
    dialog_.command(kCommandUndo);
    EXPECT_TRUE(page_->hasUnsavedChanges()) << "before the save";
    // A load, after the question, starts a new history: nothing to undo,
    // nothing unsaved.
    {
        // The recorder answers the unsaved-changes question with "don't save" and counts the
        // questions.
        quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave});
        click(1020);
        EXPECT_EQ(letGo.questions.size(), 1u);
    }
    EXPECT_FALSE(page_->history().canUndo());
    EXPECT_FALSE(page_->hasUnsavedChanges());
    EXPECT_EQ(page_->card().rects[33], (CharRect{20, 10, 28, 26})) << "the saved project";
}

TEST_F(UndoCharCardPage, RedoOfAGridDeleteShowsWhatTheDeleteShowed) {
    modes(true, false);
    CardLayout l;
    l.symbolWidth = 10;
    l.symbolHeight = 10;
    l.symbolsPerRow = 19;
    l.rowCount = 5;
    choose(33);
    grid(l);
    // Box 1034 takes the cell number, here 3, for a single-cell grid write.
    type(1034, 3);
    click(1032);
    ASSERT_TRUE(page_->layout().applied);
    type(1024, 1); // another origin typed: the grid is red
    ASSERT_FALSE(page_->layout().applied);
    click(1033);
    // The delete leaves the layout as not applied, and this first value is what the redo must
    // bring back.
    const bool first = page_->layout().applied;
    EXPECT_FALSE(first);
    dialog_.command(kCommandUndo);
    dialog_.command(kCommandRedo);
    EXPECT_EQ(page_->layout().applied, first) << "a redo shows what the change first showed";
}

class UndoRandomCharCardPage : public UndoCharCardPage,
                               public ::testing::WithParamInterface<int> {};

TEST_P(UndoRandomCharCardPage, FilesAreThoseOfTheNetChanges) {
    std::mt19937 random(static_cast<uint32_t>(GetParam()));
    // Numbers from 0 to n − 1 by modulo. Each seed gives one fixed sequence of steps.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    // The model: the card changed directly.
    quorvale_test::ModelHistory<CharCard> model(page_->card());
    // Cards count as the same when their rectangles match.
    const auto same = [](const CharCard& a, const CharCard& b) { return a.rects == b.rects; };
    for (int step = 0; step < 80; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        CharCard card = model.now();
        // Values 0 to 2 undo, 3 redoes, 4 saves, 5 and 6 type a rectangle, 7 deletes one, 8 writes
        // one grid cell, and 9 fills every character in order.
        const int what = pick(10);
        if (what <= 2) {
            if (pick(2) == 0)
                dialog_.command(kCommandUndo);
            else
                QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
            model.undo();
        } else if (what == 3) {
            if (pick(2) == 0)
                dialog_.command(kCommandRedo);
            else
                QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            model.redo();
        } else if (what == 4) {
            // Either of the two save buttons. At the end, clicking both gives card.acd and
            // card.kad.
            click(pick(2) == 0 ? 1035 : 1036);
            model.save();
        } else if (what <= 6) { // one rectangle typed
            const int index = pick(CharCard::kCharacters);
            // Width or height may be 0; the rectangle is still written and expected.
            const int x = pick(4), y = pick(4), w = pick(3), h = pick(3);
            rectangle(index, x, y, w, h);
            card.rects[index] = CharRect{x, y, x + w, y + h};
            model.change(card, same);
        } else if (what == 7) { // one deleted
            const int index = pick(CharCard::kCharacters);
            modes(false, false);
            choose(index);
            click(1033);
            card.rects[index] = CharRect{};
            model.change(card, same);
        } else { // a grid: one cell, or every character in order
            CardLayout l;
            l.originX = pick(3);
            l.originY = pick(3);
            l.symbolWidth = 1 + pick(2);
            l.symbolHeight = 1 + pick(2);
            l.hSpacing = pick(2);
            l.vSpacing = pick(2);
            l.symbolsPerRow = 1 + pick(12);
            l.rowCount = 1 + pick(12);
            const bool ordered = what == 9;
            const int index = pick(CharCard::kCharacters);
            // The cell is picked inside the grid, so the page never rejects it.
            const int cell = pick(l.symbolsPerRow * l.rowCount);
            modes(true, ordered);
            choose(index);
            grid(l);
            if (!ordered)
                type(1034, cell);
            click(1032);
            if (ordered) {
                for (int i = 0; i < CharCard::kCharacters; ++i)
                    card.rects[i] = l.cellRect(i);
            } else {
                card.rects[index] = l.cellRect(cell);
            }
            model.change(card, same);
        }
        // After each step, the page's history and unsaved flag must agree with the model. The
        // assert ends the run at the first step that differs.
        ASSERT_TRUE(model.matches(page_->history(), page_->hasUnsavedChanges()));
        ASSERT_EQ(page_->card().rects, model.now().rects);
    }
    click(1035);
    click(1036);
    // Both files must hold exactly the bytes built from the model's final card.
    EXPECT_EQ(bytesOf("card.acd"), writeCardProject(model.now()));
    EXPECT_EQ(bytesOf("card.kad"), utf16leWithBom(buildCardDictionary(model.now())));
}

// Eight runs, with seeds 1 to 8.
INSTANTIATE_TEST_SUITE_P(UndoSeeds, UndoRandomCharCardPage, ::testing::Range(1, 9));

} // namespace
} // namespace quorvale
