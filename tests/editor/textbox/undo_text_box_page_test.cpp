// Undo and redo on the text box page: what the page shows after them, the
// history across an export, and random sequences of changes, undos, redos
// and exports against the document changed directly.
#include "../gui/model_history.h"
#include "text_box_page_fixture.h"
#include "textbox/textset_writer.h"

#include <QApplication>

#include <random>

namespace quorvale {
namespace {

using quorvale_test::TextBoxPageTest;

// Every test starts from the four styles of fourStyles() loaded into the page. The dialog is made
// the active window, which the random test relies on when it sends Ctrl+Z and Ctrl+Y to the list.
class UndoTextBoxPage : public TextBoxPageTest {
protected:
    void SetUp() override {
        TextBoxPageTest::SetUp();
        // A failed base SetUp leaves no page to load into, so the load is skipped.
        if (HasFatalFailure())
            return;
        load(fourStyles());
        QApplication::setActiveWindow(&dialog_);
    }
    // Undo and redo go through the dialog's command handler. The random test also reaches them
    // through the keyboard, so both paths are exercised.
    void undo() { dialog_.command(kCommandUndo); }
    void redo() { dialog_.command(kCommandRedo); }
};

// Entry 2 is msg3. Its left box (1067) is changed from 30 to 77 and stored with 1085.
TEST_F(UndoTextBoxPage, UndoAndRedoShowTheChange) {
    clickEntry(2);
    type(1067, "77");
    click(1085);
    EXPECT_EQ(page_->history().undoText(), QStringLiteral("修改文字框风格"));
    // Another entry is chosen before undoing, so the undo itself has to bring msg3 back as the
    // selection.
    clickEntry(0);
    undo();
    // msg3 chosen again, as it was: its values in the boxes and the preview.
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_TRUE(list()->item(2)->isSelected());
    EXPECT_EQ(box(1088)->text(), QStringLiteral("msg3"));
    EXPECT_EQ(box(1067)->text(), QStringLiteral("30"));
    EXPECT_EQ(working().left, 30);
    // The layer, half-transparent black, starts at x 30 on the white screen.
    QImage shown = frame();
    EXPECT_EQ(shown.pixel(29, 450), 0xFFFFFFFFu);
    EXPECT_NE(shown.pixel(31, 450), 0xFFFFFFFFu);
    redo();
    EXPECT_EQ(box(1067)->text(), QStringLiteral("77"));
    shown = frame();
    EXPECT_EQ(shown.pixel(31, 450), 0xFFFFFFFFu);
    EXPECT_NE(shown.pixel(78, 450), 0xFFFFFFFFu);
    EXPECT_EQ(page_->document().styles.find(u"msg3")->left, 77);

    // A new style undone is gone, nothing chosen; redone, it is chosen.
    type(1088, "extra");
    click(1085);
    EXPECT_EQ(page_->history().undoText(), QStringLiteral("添加文字框风格"));
    undo();
    EXPECT_EQ(page_->document().styles.find(u"extra"), nullptr);
    EXPECT_EQ(list()->count(), 4);
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    redo();
    ASSERT_EQ(list()->count(), 5);
    // Entries are shown as name(style name), so the new entry's text starts with "extra(".
    EXPECT_EQ(list()->selectedItems().front()->text().left(6), QStringLiteral("extra("));

    // A deletion undone: the style back in its place, chosen. "af" goes to
    // the front of msg3's bucket, so msg3's place is second there.
    type(1088, "af");
    click(1085);
    // The list is captured with "af" present, so the undone deletion has to restore the exact
    // order, including the added style.
    const QStringList before = entries();
    ASSERT_EQ(before.indexOf(QStringLiteral("msg3(风格3)")),
              before.indexOf(QStringLiteral("af(风格3)")) + 1);
    clickEntry(static_cast<int>(before.indexOf(QStringLiteral("msg3(风格3)"))));
    click(1086);
    EXPECT_EQ(page_->history().undoText(), QStringLiteral("删除文字框风格"));
    undo();
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(box(1088)->text(), QStringLiteral("msg3"));
    // The restored style has 77, the value from the earlier redo, not the original 30.
    EXPECT_EQ(working().left, 77);

    // The resolution: the box and the game screen follow.
    chooseResolution(2);
    EXPECT_EQ(page_->history().undoText(), QStringLiteral("选择分辨率"));
    undo();
    EXPECT_EQ(page_->form().get<QComboBox>(1090)->currentIndex(), 1);
    EXPECT_EQ(page_->view().contentWidth(), 800);
    EXPECT_FALSE(dialog_.host().hScroll()->isEnabled());
    redo();
    EXPECT_EQ(page_->form().get<QComboBox>(1090)->currentIndex(), 2);
    EXPECT_EQ(page_->view().contentWidth(), 1024);
    EXPECT_TRUE(dialog_.host().hScroll()->isEnabled());
}

// Entry 3 is deleted (1086) and then exported (1089). The first undo returns to the exported
// state, so there is nothing unsaved. The second undo goes back before the export.
TEST_F(UndoTextBoxPage, TheHistoryAcrossAnExport) {
    clickEntry(3);
    click(1086);
    click(1089);
    EXPECT_FALSE(page_->hasUnsavedChanges());
    chooseResolution(2);
    EXPECT_TRUE(page_->hasUnsavedChanges());
    undo();
    EXPECT_FALSE(page_->hasUnsavedChanges()) << "back where it was exported";
    undo();
    EXPECT_TRUE(page_->hasUnsavedChanges());
    {
        // Cancel keeps the dialog open, so the redo and the second close that follow act on the
        // same page.
        quorvale_test::QuestionRecorder questions({SaveAnswer::Cancel});
        dialog_.close();
        EXPECT_EQ(questions.questions.size(), 1u);
    }
    // The redo returns to the exported state, so closing needs no answer and the dialog hides.
    redo();
    {
        quorvale_test::QuestionRecorder questions({});
        dialog_.close();
        EXPECT_FALSE(dialog_.isVisible()) << "nothing to ask";
    }
}

/// What the boxes of one style are typed with.
TextBoxStyle randomStyle(std::mt19937& random) {
    // Ranges: layer 0–2, page -1–1, width 1–500 and height 1–300 (never zero), colour 24 bits,
    // opacity 0–255, margins 0–19. The style name is either set or empty. Picks are made in a
    // fixed order, so one seed always gives the same sequence of styles.
    const auto pick = [&](int n) {
        return static_cast<int32_t>(random() % static_cast<uint32_t>(n));
    };
    TextBoxStyle s;
    s.layer = pick(3);
    s.page = pick(3) - 1;
    s.left = pick(100);
    s.top = pick(100);
    s.width = 1 + pick(500);
    s.height = 1 + pick(300);
    s.color = pick(0x1000000);
    s.opacity = pick(256);
    s.marginl = pick(20);
    s.margint = pick(20);
    s.marginr = pick(20);
    s.marginb = pick(20);
    s.vertical = pick(2) == 1;
    s.draggable = pick(2) == 1;
    s.visible = pick(2) == 1;
    s.styleName = pick(2) == 1 ? u"风格" : u"";
    return s;
}

// The suite is instantiated once per seed, so each seed is its own reproducible run.
class UndoRandomTextBoxPage : public UndoTextBoxPage, public ::testing::WithParamInterface<int> {
protected:
    /// Types `s` into the boxes and stores it under `name`.
    void store(const std::u16string& name, const TextBoxStyle& s) {
        type(1063, QString::number(s.layer));
        // Page 1 clicks 1064, -1 clicks 1065, and 0 clicks 1066.
        click(s.page == 1 ? 1064 : s.page == -1 ? 1065 : 1066);
        const std::pair<int, int32_t> numbers[] = {
            {1067, s.left},    {1068, s.top},     {1069, s.width},
            {1070, s.height},  {1076, s.opacity}, {1077, s.marginl},
            {1078, s.marginr}, {1079, s.margint}, {1080, s.marginb}};
        for (const auto& [id, value] : numbers)
            type(id, QString::number(value));
        // These two boxes have no field in randomStyle, so they are emptied to keep what an
        // earlier step typed out of this style.
        type(1072, QString());
        type(1074, QString());
        // The colour is written as 0x plus six upper-case hex digits; for example, 0xab12 becomes
        // "0x00AB12". toUpper also turns the prefix into "0X", which the replace undoes.
        type(1075, QStringLiteral("0x%1")
                       .arg(s.color, 6, 16, QLatin1Char('0'))
                       .toUpper()
                       .replace(QStringLiteral("0X"), QStringLiteral("0x")));
        const std::pair<int, bool> checks[] = {
            {1081, s.vertical}, {1082, s.draggable}, {1083, s.visible}};
        // A click flips a checkbox, so it is clicked only when its state differs from the wanted
        // one.
        for (const auto& [id, on] : checks)
            if (page_->form().get<QCheckBox>(id)->isChecked() != on)
                click(id);
        type(1087, QString::fromStdU16String(s.styleName));
        type(1088, QString::fromStdU16String(name));
        click(1085);
    }
};

/// The styles of a document in table order.
std::vector<std::pair<std::u16string, TextBoxStyle>> stylesOf(const TextBoxDocument& d) {
    std::vector<std::pair<std::u16string, TextBoxStyle>> styles;
    d.styles.forEach(
        [&](const std::u16string& name, const TextBoxStyle& s) { styles.emplace_back(name, s); });
    return styles;
}

// The page and a ModelHistory of the directly changed document take the same random steps. After
// each step their undo/redo state and unsaved flag must agree. At the end, the exported file must
// match the model's document byte for byte.
TEST_P(UndoRandomTextBoxPage, FilesAreThoseOfTheNetChanges) {
    std::mt19937 random(static_cast<uint32_t>(GetParam()));
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    // The model: the file read the same way, changed directly.
    TextBoxDocument read;
    read.start(800, 600);
    ASSERT_TRUE(readTextsetFile(dir_ + "textset.ks", read));
    quorvale_test::ModelHistory<TextBoxDocument> model(read);
    // Only the styles (in order) and the resolution count when comparing, as these are the parts
    // the steps change.
    const auto same = [](const TextBoxDocument& a, const TextBoxDocument& b) {
        return stylesOf(a) == stylesOf(b) && a.resolutionEntry == b.resolutionEntry &&
               a.resolution == b.resolution;
    };
    // "msg1" to "msg4" are read; "af" and "bg" share a bucket with nothing read.
    const std::vector<std::u16string> names = {u"msg1", u"msg2", u"msg3", u"msg4",
                                               u"af",   u"bg",   u"new"};
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        TextBoxDocument d = model.now();
        const auto present = stylesOf(d);
        // what runs 0–9. 0–2 undo (three in ten), 3 redo, 4 export, 5–6 store, 7–8 delete, 9
        // resolution. With no styles left, store is also taken for 7–9, since delete needs a row
        // to pick.
        const int what = pick(10);
        if (what <= 2) {
            if (pick(2) == 0)
                undo();
            else
                QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
            model.undo();
        } else if (what == 3) {
            if (pick(2) == 0)
                redo();
            else
                QTest::keyClick(list(), Qt::Key_Y, Qt::ControlModifier);
            model.redo();
        } else if (what == 4) {
            // The model marks its current state as the saved one, mirroring the export.
            click(1089);
            model.save();
        } else if (what <= 6 || present.empty()) {
            const std::u16string name = names[pick(static_cast<int>(names.size()))];
            const TextBoxStyle s = randomStyle(random);
            store(name, s);
            d.storeStyle(name, s);
            model.change(d, same);
        } else if (what <= 8) {
            const int row = pick(static_cast<int>(present.size()));
            // present's index is used as the list row. The test relies on the list showing the
            // styles in the order stylesOf gives.
            clickEntry(row);
            click(1086);
            d.removeStyle(present[row].first);
            model.change(d, same);
        } else {
            const int entry = pick(3);
            chooseResolution(entry);
            d.chooseResolution(entry);
            model.change(d, same);
        }
        // Checking after every step stops a failing seed at the first wrong step, and SCOPED_TRACE
        // names that step.
        ASSERT_TRUE(model.matches(page_->history(), page_->hasUnsavedChanges()));
        ASSERT_EQ(entries().size(), static_cast<qsizetype>(stylesOf(model.now()).size()));
    }
    // A final export is made whatever the last step was, so the file has to equal the model's
    // current document.
    click(1089);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(dir_ + "textset.ks", bytes));
    EXPECT_EQ(bytes, writeTextset(model.now()));
}

INSTANTIATE_TEST_SUITE_P(UndoSeeds, UndoRandomTextBoxPage, ::testing::Range(1, 13));

} // namespace
} // namespace quorvale
