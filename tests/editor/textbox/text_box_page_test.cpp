// The text box page on real widgets: reading textset.ks, editing styles,
// the box rules and export.
#include "../common/file_size_limit.h"
#include "text_box_page_fixture.h"

namespace quorvale {
namespace {

namespace fs = std::filesystem;
using quorvale_test::kHeader;
using quorvale_test::MessageRecorder;
using quorvale_test::styleText;
using quorvale_test::TextBoxPageTest;

// Checks the page as it opens with no file read: 800x600 chosen from three resolutions, the canvas
// sized to match, every box holding the default style, an empty list and nothing to save.
TEST_F(TextBoxPageTest, StartsOnTheCanvas) {
    auto* resolutions = page_->form().get<QComboBox>(1090);
    ASSERT_EQ(resolutions->count(), 3);
    EXPECT_EQ(resolutions->itemText(2), QStringLiteral("1024x768"));
    EXPECT_EQ(resolutions->currentText(), QStringLiteral("800x600"));
    EXPECT_EQ(page_->view().contentWidth(), 800);
    EXPECT_EQ(page_->view().contentHeight(), 600);
    EXPECT_EQ(page_->form().get<QPushButton>(1062)->text(), QStringLiteral("载入文字框设定文件"));
    // The boxes show the default style.
    const std::vector<std::pair<int, const char*>> boxes = {
        {1063, "0"}, {1067, "0"}, {1068, "0"},        {1069, "800"}, {1070, "600"},
        {1072, ""},  {1074, ""},  {1075, "0x000000"}, {1076, "128"}, {1077, "8"},
        {1078, "8"}, {1079, "8"}, {1080, "8"},        {1087, ""},    {1088, ""}};
    // The streamed id names the box, so a mismatch shows which control differs.
    for (const auto& [id, text] : boxes)
        EXPECT_EQ(box(id)->text(), QString::fromLatin1(text)) << id;
    EXPECT_TRUE(page_->form().get<QRadioButton>(1066)->isChecked());
    EXPECT_FALSE(page_->form().get<QCheckBox>(1081)->isChecked());
    EXPECT_TRUE(page_->form().get<QCheckBox>(1083)->isChecked());
    // The colour box is enabled because the default style has an empty frame name;
    // FramesFromAFileStayUntilTheNameIsEmptied shows it disabled once a frame is named.
    EXPECT_TRUE(control(1075)->isEnabled());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(page_->hasUnsavedChanges());
}

// Walks a whole edit cycle: load four styles, select the third, change left, style name, vertical
// flag and page, store it back with 1085, then export over the same file.
TEST_F(TextBoxPageTest, LoadSelectAndModifyInPlace) {
    load(fourStyles());
    // filters_ collects the filters given to the file dialog; the last one offers only textset.ks.
    EXPECT_EQ(filters_.back(), QStringLiteral("文字框设定文件(textset.ks) (textset.ks)"));
    // Table order, not file order; the first style is selected and shown.
    EXPECT_EQ(entries(), (QStringList{"msg1(风格1)", "msg2(风格2)", "msg3(风格3)", "msg4(风格4)"}));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(box(1088)->text(), QStringLiteral("msg1"));
    EXPECT_EQ(box(1067)->text(), QStringLiteral("10"));
    EXPECT_EQ(box(1087)->text(), QStringLiteral("风格1"));
    EXPECT_TRUE(page_->form().get<QRadioButton>(1064)->isChecked());
    EXPECT_FALSE(page_->hasUnsavedChanges());

    clickEntry(2);
    EXPECT_EQ(box(1088)->text(), QStringLiteral("msg3"));
    EXPECT_EQ(box(1067)->text(), QStringLiteral("30"));
    // The colour box shows six hex digits, so the stored 3 reads as 0x000003 while working().color
    // holds the same 3.
    EXPECT_EQ(box(1075)->text(), QStringLiteral("0x000003"));
    EXPECT_EQ(working().color, 3);
    // Typed edits feed the working style at once: left reads 77 before anything is stored.
    type(1067, "77");
    type(1087, "改");
    page_->form().get<QCheckBox>(1081)->click();
    page_->form().get<QRadioButton>(1065)->click();
    EXPECT_EQ(working().left, 77);
    // 1085 replaces the stored msg3 in place, so its entry takes the new style name and the list
    // selection is cleared.
    click(1085);
    EXPECT_EQ(entries(), (QStringList{"msg1(风格1)", "msg2(风格2)", "msg3(改)", "msg4(风格4)"}));
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    const TextBoxStyle* stored = page_->document().styles.find(u"msg3");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->left, 77);
    // Clicking radio 1065 set page to -1; the export below writes that value as page=back.
    EXPECT_EQ(stored->page, -1);
    EXPECT_TRUE(stored->vertical);
    EXPECT_TRUE(page_->hasUnsavedChanges());

    // Export overwrites the file read.
    click(1089);
    EXPECT_FALSE(page_->hasUnsavedChanges());
    const std::u16string written = fileText(dir_ + "textset.ks");
    // The exported macro starts with a comment line holding the style name, then the position tag
    // with its fields in a fixed order and CRLF line ends, including vertical=true from checkbox
    // 1081.
    EXPECT_NE(written.find(u";改\r\n@macro name=msg3\r\n[position layer=message0 page=back "
                           u"left=77 top=400 width=800 height=200 color=0x000003 opacity=128 "
                           u"marginl=8 margint=8 marginr=8 marginb=8 vertical=true "),
              std::u16string::npos);
    // msg3 keeps its place after msg2 in the output, so modifying a style does not move it.
    EXPECT_LT(written.find(u"name=msg2"), written.find(u"name=msg3"));

    // A cancelled dialog changes nothing.
    answer_.clear();
    click(1062);
    EXPECT_EQ(list()->count(), 4);
}

// Reads a style whose frame image is not loaded and checks that the frame name and key survive an
// edit and an export, until the name box is emptied.
TEST_F(TextBoxPageTest, FramesFromAFileStayUntilTheNameIsEmptied) {
    load(writeFile("textset.ks", kHeader +
                                     styleText(u"msgframe", u"对话框",
                                               u"page=fore left=0 top=400 width=800 height=200 "
                                               u"frame=\"frame.png\" framekey=0xFF00FF00 ") +
                                     u"@return\r\n"));
    // No image is loaded, yet the style keeps its frame and key.
    EXPECT_EQ(working().frameSlot, -1);
    EXPECT_EQ(box(1072)->text(), QStringLiteral("frame.png"));
    // The file's key 0xFF00FF00 shows as 0x00FF00: the box drops the top byte, while
    // working().framekey keeps the full value.
    EXPECT_EQ(box(1074)->text(), QStringLiteral("0x00FF00"));
    EXPECT_EQ(working().framekey, 0xFF00FF00u);
    // While a frame name is set the colour box is disabled, and the export below leaves out color=
    // and opacity.
    EXPECT_FALSE(control(1075)->isEnabled());
    type(1067, "5");
    click(1085);
    click(1089);
    const std::u16string framed = fileText(dir_ + "textset.ks");
    EXPECT_NE(framed.find(u"left=5 top=400 width=800 height=200 frame=\"frame.png\" "
                          u"framekey=0x00FF00 marginl=8 "),
              std::u16string::npos);
    EXPECT_EQ(framed.find(u"color="), std::u16string::npos);
    // Emptying the name makes it a colour layer.
    type(1072, "");
    EXPECT_TRUE(control(1075)->isEnabled());
    click(1085);
    click(1089);
    const std::u16string coloured = fileText(dir_ + "textset.ks");
    // With no frame the export writes color and opacity from the working style, here the defaults
    // 0x000000 and 128.
    EXPECT_NE(coloured.find(u"left=5 top=400 width=800 height=200 color=0x000000 opacity=128 "
                            u"marginl=8 "),
              std::u16string::npos);
    EXPECT_EQ(coloured.find(u"frame="), std::u16string::npos);
}

// Arrow and End keys move the current row and load that style just as a click does: msg2 has left
// 20.
TEST_F(TextBoxPageTest, KeyboardSelectsToo) {
    load(fourStyles());
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(box(1088)->text(), QStringLiteral("msg2"));
    EXPECT_EQ(working().left, 20);
    QTest::keyClick(list(), Qt::Key_End);
    EXPECT_EQ(box(1088)->text(), QStringLiteral("msg4"));
}

// Values read from a file may exceed what a box accepts by typing; they stay editable by deletion,
// while keys that would lengthen them are refused.
TEST_F(TextBoxPageTest, LongValuesFromAFileCanBeEdited) {
    const std::u16string name(30, u'n');
    load(writeFile("textset.ks", kHeader + styleText(name, u"名", u"left=-8 ") + u"@return\r\n"));
    ASSERT_EQ(box(1088)->text(), QString::fromStdU16String(name));
    EXPECT_EQ(box(1067)->text(), QStringLiteral("-8"));
    box(1088)->setFocus();
    box(1088)->end(false);
    // At 30 characters the name box is past its visible width, so the typed x is dropped and the
    // length stays 30.
    QTest::keyClick(box(1088), 'x');
    EXPECT_EQ(box(1088)->text().size(), 30);
    QTest::keyClick(box(1088), Qt::Key_Backspace);
    EXPECT_EQ(box(1088)->text().size(), 29);
    // Still wider than the box: nothing more can be typed.
    QTest::keyClick(box(1088), 'x');
    EXPECT_EQ(box(1088)->text().size(), 29);
    // A number box holding a negative number from the file takes typed
    // digits and deletions, and no other characters, from the first key on.
    box(1067)->setFocus();
    box(1067)->end(false);
    // x is refused and 0 appended, so "-8" becomes "-80" and left follows as -80.
    QTest::keyClicks(box(1067), "x0");
    EXPECT_EQ(box(1067)->text(), QStringLiteral("-80"));
    EXPECT_EQ(working().left, -80);
    box(1067)->home(false);
    // Delete at the start removes the minus sign: "-80" becomes "80" and left 80; a minus typed
    // back at the front is then refused.
    QTest::keyClick(box(1067), Qt::Key_Delete);
    EXPECT_EQ(box(1067)->text(), QStringLiteral("80"));
    EXPECT_EQ(working().left, 80);
    QTest::keyClick(box(1067), '-');
    EXPECT_EQ(box(1067)->text(), QStringLiteral("80"));
    // More digits than the box shows, from a file: they can be deleted,
    // and no more can be typed.
    box(1069)->setText(QStringLiteral("1234567890"));
    box(1069)->setFocus();
    box(1069)->end(false);
    QTest::keyClick(box(1069), '5');
    EXPECT_EQ(box(1069)->text(), QStringLiteral("1234567890"));
    QTest::keyClick(box(1069), Qt::Key_Backspace);
    EXPECT_EQ(box(1069)->text(), QStringLiteral("123456789"));
}

// Colour boxes take any text, but the working value changes only for an eight-character 0x form;
// frame keys also gain a top byte of 0xFF.
TEST_F(TextBoxPageTest, ColourAndKeyBoxes) {
    type(1075, "0x123456");
    EXPECT_EQ(working().color, 0x123456);
    // Seven and nine characters stay in the box as typed while color keeps the last good value,
    // 0x123456.
    for (const char* text : {"0x12345", "0x1234567"}) {
        type(1075, text);
        EXPECT_EQ(box(1075)->text(), QString::fromLatin1(text));
        EXPECT_EQ(working().color, 0x123456) << text;
    }
    type(1075, "0xZZ1234");
    // The two Z characters count as zero digits: 0xZZ1234 gives 0x001234.
    EXPECT_EQ(working().color, 0x001234);
    type(1074, "0x00FF00");
    EXPECT_EQ(working().framekey, 0xFF00FF00u);
    type(1074, "0x00FF0");
    // A short key, unlike a short colour, resets framekey to 0 instead of keeping the old value.
    EXPECT_EQ(working().framekey, 0u);
    type(1074, "##abcdef");
    // The first two characters are not checked, so ##abcdef reads as abcdef with 0xFF on top:
    // 0xFFABCDEF.
    EXPECT_EQ(working().framekey, 0xFFABCDEFu);
    type(1074, "");
    EXPECT_EQ(working().framekey, 0u);
    // Boxes that do not scroll take only what they show.
    QTest::keyClicks(box(1088), QString(40, QLatin1Char('m')));
    // The name box does not scroll, so of 40 typed m's it keeps more than 5 and fewer than 40; the
    // frame name box 1072 keeps all 40.
    EXPECT_GT(box(1088)->text().size(), 5);
    EXPECT_LT(box(1088)->text().size(), 40);
    QTest::keyClicks(box(1072), QString(40, QLatin1Char('m')));
    EXPECT_EQ(box(1072)->text().size(), 40);
}

// Names typed into 1088 that the script engine could not call as a macro are dropped by 1085, with
// no message box and no change to the list.
TEST_F(TextBoxPageTest, MacroNamesTheEngineCannotCallAreRefused) {
    type(1063, "5");
    type(1087, "wide");
    // Blanks, empty, "position", evaluated or quoted names and control tags
    // in any case: refused as typed, silently (no message box is allowed).
    for (const char* name : {"a b", "Position", "", "&f.x", "%m", "\"q\"", "'q'", "if", "ELSE",
                             "endMacro", "jump", "call", "return", "emb", "macropop"}) {
        SCOPED_TRACE(name);
        // Each name is typed over the last; the empty string is among them, so an empty macro name
        // is refused too.
        type(1088, QString::fromUtf8(name));
        click(1085);
        EXPECT_EQ(list()->count(), 0);
    }
    EXPECT_FALSE(page_->hasUnsavedChanges());
    // A refused name takes nothing from the boxes either.
    EXPECT_EQ(working().layer, 0);
    EXPECT_EQ(working().styleName, u"");
    type(1087, "");
    // Only the exact word is refused: "positions" passes, and its entry shows the empty style name
    // as "positions()".
    type(1088, "positions");
    click(1085);
    EXPECT_EQ(entries(), QStringList{"positions()"});
}

// Names that typing would refuse are accepted when read from a file, then listed, edited and
// exported unchanged.
TEST_F(TextBoxPageTest, NamesReadFromAFileAreKept) {
    load(writeFile("textset.ks", kHeader + styleText(u"if", u"如果", u"left=1 ") +
                                     styleText(u"&f.x", u"式", u"left=2 ") +
                                     styleText(u"Jump", u"跳", u"left=3 ") + u"@return\r\n"));
    ASSERT_EQ(list()->count(), 3);
    for (const char* entry : {"if(如果)", "&f.x(式)", "Jump(跳)"})
        EXPECT_TRUE(entries().contains(QString::fromUtf8(entry))) << entry;
    // Each can be chosen and modified under its own name.
    clickEntry(static_cast<int>(entries().indexOf(QStringLiteral("if(如果)"))));
    EXPECT_EQ(box(1088)->text(), QStringLiteral("if"));
    type(1067, "9");
    click(1085);
    ASSERT_NE(page_->document().styles.find(u"if"), nullptr);
    EXPECT_EQ(page_->document().styles.find(u"if")->left, 9);
    click(1089);
    const std::u16string written = fileText(dir_ + "textset.ks");
    for (const char16_t* macro : {u"@macro name=if\r\n[position layer=message0 left=9 ",
                                  u"@macro name=&f.x\r\n", u"@macro name=Jump\r\n"})
        EXPECT_NE(written.find(macro), std::u16string::npos);
    // Once deleted, the name is a typed one again: refused.
    clickEntry(static_cast<int>(entries().indexOf(QStringLiteral("if(如果)"))));
    click(1086);
    type(1088, "if");
    click(1085);
    EXPECT_EQ(page_->document().styles.find(u"if"), nullptr);
    EXPECT_EQ(list()->count(), 2);
}

// Entry text is name(style), so a name holding "(" must still map its entry back to the full macro
// name, not to the text before the first "(".
TEST_F(TextBoxPageTest, EntriesStandForTheirMacroNames) {
    load(fourStyles());
    // Names with "(": the entry text reads "f(x)(风格1)", "msg2(b(风格1)".
    for (const char* name : {"f(x)", "msg2(b"}) {
        type(1088, QString::fromUtf8(name));
        // Each added style copies the boxes of the selected msg1, left 10 and style 风格1, under the
        // typed name.
        click(1085);
    }
    ASSERT_EQ(list()->count(), 6);
    const auto rowOf = [&](const char* text) {
        return static_cast<int>(entries().indexOf(QString::fromUtf8(text)));
    };
    ASSERT_GE(rowOf("f(x)(风格1)"), 0);
    type(1067, "5");
    // Choosing the entry chooses its style.
    clickEntry(rowOf("f(x)(风格1)"));
    EXPECT_EQ(working().left, 10);
    EXPECT_EQ(box(1088)->text(), QStringLiteral("f(x)"));
    // Deleting it deletes the style, which is exported no more.
    click(1086);
    EXPECT_EQ(list()->count(), 5);
    EXPECT_EQ(page_->document().styles.find(u"f(x)"), nullptr);
    // "msg2(b" is deleted, and not "msg2", the text before its "(".
    clickEntry(rowOf("msg2(b(风格1)"));
    EXPECT_EQ(box(1088)->text(), QStringLiteral("msg2(b"));
    click(1086);
    EXPECT_EQ(page_->document().styles.find(u"msg2(b"), nullptr);
    EXPECT_NE(page_->document().styles.find(u"msg2"), nullptr);
    click(1089);
    const std::u16string written = fileText(dir_ + "textset.ks");
    EXPECT_EQ(written.find(u"name=f(x)"), std::u16string::npos);
    EXPECT_EQ(written.find(u"name=msg2(b"), std::u16string::npos);
    EXPECT_NE(written.find(u"name=msg2\r\n"), std::u16string::npos);
    // After the two deletions the rows are msg1, msg2, msg3, msg4, so row 1 is msg2.
    clickEntry(1);
    click(1086);
    EXPECT_EQ(entries(), (QStringList{"msg1(风格1)", "msg3(风格3)", "msg4(风格4)"}));
    EXPECT_EQ(page_->document().styles.find(u"msg2"), nullptr);
    EXPECT_EQ(box(1088)->text(), QStringLiteral("msg2")); // the boxes stay
    // Nothing selected: nothing is deleted.
    click(1086);
    EXPECT_EQ(list()->count(), 3);
}

// Loading a file with no macros replaces a changed list with an empty one; the DontSave answer
// lets the added "extra" style go without writing it.
TEST_F(TextBoxPageTest, AFileWithoutStylesEmptiesTheList) {
    load(fourStyles());
    type(1088, "extra");
    click(1085);
    {
        quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave});
        load(writeFile("empty.ks", kHeader + u"@return\r\n"));
    }
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(page_->document().styles.empty());
    EXPECT_FALSE(page_->hasUnsavedChanges());
    // The boxes show the working style, which is the default again.
    EXPECT_EQ(box(1067)->text(), QStringLiteral("0"));
    EXPECT_EQ(box(1075)->text(), QStringLiteral("0x000000"));
}

// Each unreadable file shows one message naming the file and the reason, and leaves the list, the
// path, the unsaved flag and the undo history as they were.
TEST_F(TextBoxPageTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    load(fourStyles());
    clickEntry(3);
    click(1086); // unsaved: yet nothing to ask about, as nothing is loaded
    const std::u16string utf16 = kHeader + styleText(u"new", u"", u"") + u"@return\r\n";
    std::string utf8;
    // Non-ASCII code units become '?', giving a one-byte-per-character file that is not UTF-16LE.
    for (char16_t c : utf16)
        utf8 += c < 0x80 ? static_cast<char>(c) : '?';
    const QString utf8File = QString::fromStdString(dir_ + "utf8.ks");
    ASSERT_TRUE(
        writeFileSafely(utf8File.toStdString(), std::vector<uint8_t>(utf8.begin(), utf8.end())));
    // A directory with a textset-like name cannot be opened as a file, which gives the third
    // message.
    fs::create_directory(dir_ + "folder.ks");
    struct Case {
        const char* what;
        QString path;
        QString text;
    };
    const Case cases[] = {
        {"UTF-8", utf8File,
         QStringLiteral(
             "无法读取文字框设定文件: utf8.ks\n"
             "它不是UTF-16LE文本，或者其中没有写明分辨率(640x480、800x600或1024x768)。")},
        {"no resolution", writeFile("bad.ks", u";no size here"),
         QStringLiteral("无法读取文字框设定文件: bad.ks\n"
                        "其中没有写明分辨率(640x480、800x600或1024x768)。")},
        {"not a file", QString::fromStdString(dir_ + "folder.ks"),
         QStringLiteral("无法读取文字框设定文件: folder.ks\n无法打开这个文件。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With no answers recorded, a failed read must not ask about the unsaved deletion before
        // reporting.
        quorvale_test::QuestionRecorder noQuestion({});
        MessageRecorder messages;
        load(c.path);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("Quorvale"));
        EXPECT_EQ(messages.messages[0].text, c.text);
        EXPECT_EQ(entries(), (QStringList{"msg1(风格1)", "msg2(风格2)", "msg3(风格3)"}));
        EXPECT_EQ(page_->document().textsetPath, dir_ + "textset.ks");
        EXPECT_TRUE(page_->hasUnsavedChanges());
        EXPECT_TRUE(page_->history().canUndo());
    }
    // The first case is shown once more on screen, and the captured box text must equal its
    // message.
    EXPECT_EQ(
        quorvale_test::screenshotOfBox("textbox_unreadable_file.png", [&] { load(utf8File); }),
        cases[0].text);
}

// Each answer to the unsaved-changes question is traced through the list shown, the path kept and
// whether textset.ks was rewritten without msg4.
TEST_F(TextBoxPageTest, ALoadOverUnsavedChangesAsksFirst) {
    fs::create_directory(dir_ + "other");
    const QString other =
        writeFile("other/textset.ks", kHeader + styleText(u"o", u"别", u"") + u"@return\r\n");
    struct Case {
        const char* what;
        SaveAnswer answer;
        bool sameFile;
        QStringList shown; ///< the list after the load
        bool msg4Written;  ///< textset.ks still holds msg4
    };
    const QStringList changed{"msg1(风格1)", "msg2(风格2)", "msg3(风格3)"};
    const Case cases[] = {
        {"取消", SaveAnswer::Cancel, false, changed, true},
        {"不保存", SaveAnswer::DontSave, false, QStringList{"o(别)"}, true},
        {"保存", SaveAnswer::Save, false, QStringList{"o(别)"}, false},
        {"保存, then the file saved is read", SaveAnswer::Save, true, changed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(fourStyles());
        clickEntry(3);
        click(1086);
        quorvale_test::answerTheLoadQuestion(QStringLiteral("文字框设定文件"), c.answer, [&] {
            load(c.sameFile ? QString::fromStdString(dir_ + "textset.ks") : other);
        });
        EXPECT_EQ(entries(), c.shown);
        const bool cancelled = c.answer == SaveAnswer::Cancel;
        EXPECT_EQ(page_->hasUnsavedChanges(), cancelled);
        EXPECT_EQ(page_->document().textsetPath,
                  c.sameFile || cancelled ? dir_ + "textset.ks" : other.toStdString());
        EXPECT_EQ(fileText(dir_ + "textset.ks").find(u"msg4") != std::u16string::npos,
                  c.msg4Written);
        if (cancelled) {
            page_->history().undo(); // as loaded: the next load asks nothing
            EXPECT_EQ(entries().size(), 4);
        }
    }
    // Nothing unsaved, or a cancelled file dialog: no question.
    quorvale_test::QuestionRecorder none({});
    load(fourStyles());
    clickEntry(0);
    click(1086);
    // An empty path acts as a cancelled file dialog: the list keeps its 3 entries, and no question
    // is asked although a style was deleted.
    load(QString());
    EXPECT_EQ(list()->count(), 3);
    // Undo returns to the loaded state, so loading the other file afterwards asks nothing.
    page_->history().undo();
    load(other);
    EXPECT_EQ(entries(), QStringList{"o(别)"});
}

TEST_F(TextBoxPageTest, ScreenshotOfTheQuestionBeforeALoad) {
    load(fourStyles());
    clickEntry(0);
    click(1086);
    const QString text =
        quorvale_test::screenshotOfBox("textbox_load_question.png", [&] { load(fourStyles()); });
    EXPECT_EQ(text, QStringLiteral("“文字框设定文件”中的修改尚未保存，是否保存？"));
    EXPECT_EQ(list()->count(), 3) << "Escape is 取消";
}

// An export before any file was read writes textset.ks in the start directory and makes that the
// document's path.
TEST_F(TextBoxPageTest, BeforeAnyReadExportWritesToTheStartDirectory) {
    type(1088, "m");
    click(1085);
    click(1089);
    EXPECT_EQ(page_->document().textsetPath, dialog_.host().startDirectory() + "textset.ks");
    // The stored style has an empty style name, so its comment line is a bare ";" before the
    // macro.
    EXPECT_EQ(fileText(dir_ + "textset.ks").substr(145, 18), u";\r\n@macro name=m\r\n");
}

// Choosing a smaller resolution changes only the selection and the exported header: the canvas and
// the working width stay 800, so the horizontal bar has nothing to scroll.
TEST_F(TextBoxPageTest, SmallerResolutionChangesOnlyTheBoxAndTheHeader) {
    QScrollBar* h = dialog_.host().hScroll();
    chooseResolution(0);
    EXPECT_EQ(page_->form().get<QComboBox>(1090)->currentText(), QStringLiteral("640x480"));
    EXPECT_EQ(page_->view().contentWidth(), 800);
    EXPECT_EQ(page_->view().contentHeight(), 600);
    EXPECT_EQ(working().width, 800);
    EXPECT_FALSE(h->isEnabled());
    // The header names the resolution chosen.
    ASSERT_TRUE(page_->exportTextset());
    const std::u16string header = u";640x480文字框设定文件\r\n";
    EXPECT_EQ(fileText(page_->document().textsetPath).substr(63, header.size()), header);
    // 1024x768 grows the canvas, and the bar's maximum of 224 equals 1024 - 800.
    chooseResolution(2);
    EXPECT_EQ(page_->view().contentWidth(), 1024);
    EXPECT_EQ(page_->view().contentHeight(), 768);
    EXPECT_TRUE(h->isEnabled());
    EXPECT_EQ(h->maximum(), 224);
}

// FileSizeLimit makes writes past 16 bytes fail; the export must report 导出失败! and leave the bytes
// of textset.ks as they were.
TEST_F(TextBoxPageTest, ExportFailureKeepsTheOldFile) {
    MessageRecorder recorder;
    const std::string name = "textset.ks";
    load(writeFile(name, kHeader + styleText(u"m", u"", u"") + u"@return\r\n"));
    std::vector<uint8_t> old;
    ASSERT_TRUE(readWholeFile(dir_ + name, old));
    type(1088, "n");
    click(1085);
    // The disk fills up after 16 bytes: the replacement cannot be written.
    quorvale_test::FileSizeLimit full(16);
    ASSERT_TRUE(full.active());
    click(1089);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("导出失败!"));
    std::vector<uint8_t> now;
    ASSERT_TRUE(readWholeFile(dir_ + name, now));
    EXPECT_EQ(now, old);
    EXPECT_TRUE(page_->hasUnsavedChanges());
    // saveChanges goes through the same export, so it returns false, adds a second message and
    // leaves the changes unsaved.
    EXPECT_FALSE(page_->saveChanges());
    EXPECT_EQ(recorder.messages.size(), 2u);
}

// Deleting msg4 and calling saveChanges exports the file and clears the unsaved flag.
TEST_F(TextBoxPageTest, SaveChangesExports) {
    load(fourStyles());
    clickEntry(3);
    click(1086);
    EXPECT_TRUE(page_->hasUnsavedChanges());
    EXPECT_TRUE(page_->saveChanges());
    EXPECT_FALSE(page_->hasUnsavedChanges());
    EXPECT_EQ(fileText(dir_ + "textset.ks").find(u"msg4"), std::u16string::npos);
}

// Closing with unsaved styles asks once; a Save answer whose export fails keeps the window open,
// and one whose export succeeds closes it.
TEST_F(TextBoxPageTest, ClosingAsksAboutUnsavedStyles) {
    MessageRecorder messages;
    // A file that cannot be replaced (the disk fills up after 16 bytes):
    // saving fails, and the window stays open.
    load(writeFile("textset.ks", kHeader + styleText(u"m", u"", u"") + u"@return\r\n"));
    type(1088, "n");
    click(1085);
    {
        quorvale_test::QuestionRecorder questions({SaveAnswer::Save});
        quorvale_test::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        dialog_.close();
        ASSERT_EQ(questions.questions.size(), 1u);
        EXPECT_EQ(questions.questions[0].text,
                  QStringLiteral("“文字框设定文件”中的修改尚未保存，是否保存？"));
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("导出失败!"));
    EXPECT_TRUE(dialog_.isVisible());
    // Saving to a file that can be written closes the window.
    {
        // DontSave drops the unsaved "n" style so the load can replace it; the size limit ended
        // with its scope above.
        quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave});
        load(fourStyles());
    }
    clickEntry(0);
    click(1086);
    {
        quorvale_test::QuestionRecorder questions({SaveAnswer::Save});
        dialog_.close();
        EXPECT_EQ(questions.questions.size(), 1u);
    }
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(fileText(dir_ + "textset.ks").find(u"msg1"), std::u16string::npos);
}

} // namespace
} // namespace quorvale
