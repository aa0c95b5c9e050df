// A main window showing the text box page, with helpers that click and
// type as the author does; the open-file dialog answers what the test sets.
#pragma once

#include "../gui/gui_fixture.h"
#include "../gui/main_window_fixture.h"
#include "app/page_table.h"
#include "common/little_endian.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "render/canvas_widget.h"
#include "render/renderer.h"
#include "render/texture_table.h"
#include "shell/main_dialog.h"
#include "textbox/text_box_page.h"
#include "textset_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace quorvale_test {

using namespace quorvale;
namespace fs = std::filesystem;

// The header declares 800 x 600, the resolution that SetUp asserts for the canvas width.
inline const std::u16string kHeader = textsetHeader(u"800x600");

/// A style section as the editor writes it, with the given tag attributes.
inline std::u16string styleText(const std::u16string& name, const std::u16string& styleName,
                                const std::u16string& attributes) {
    // The attributes are joined directly before marginl, so callers end them with a space.
    return u";" + styleName + u"\r\n@macro name=" + name + u"\r\n[position layer=message0 " +
           attributes +
           u"marginl=8 margint=8 marginr=8 marginb=8 vertical=false draggable=false "
           u"visible=true]\r\n@endmacro\r\n\r\n";
}

class TextBoxPageTest : public MainWindowTest {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place inside the string's own buffer. The resulting
        // folder plus "/" prefixes every file the fixture writes.
        std::string pattern = (fs::temp_directory_path() / "textboxpage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        // The working directory at start is where export writes before any
        // file was read: the test's own folder.
        previousDirectory_ = fs::current_path();
        fs::current_path(dir_);
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(dialog_.host().canvasWidth(), 800); // the 1280 x 1024 test screen
        dialog_.command(kCommandTextBox);
        // The text box page is expected at page index 2 once its command has run.
        page_ = dynamic_cast<TextBoxPage*>(dialog_.page(2));
        ASSERT_NE(page_, nullptr);
        // Each open-file request records its filter and returns answer_. load and loadFrame
        // therefore set answer_ before clicking their button.
        setOpenFileHandler([this](QWidget*, const QString& filter) {
            filters_.push_back(filter);
            return answer_;
        });
    }
    void TearDown() override {
        setOpenFileHandler(nullptr);
        // The working directory is restored before the temporary folder is removed.
        fs::current_path(previousDirectory_);
        fs::remove_all(dir_);
    }

    QString writeFile(const std::string& name, const std::u16string& text) {
        const std::vector<uint8_t> bytes = utf16leWithBom(text);
        std::FILE* file = std::fopen((dir_ + name).c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
            std::fclose(file);
        }
        return QString::fromStdString(dir_ + name);
    }
    /// The file of four styles: msg4 to msg1 in the file, buckets 6 to 3.
    QString fourStyles() {
        std::u16string text = kHeader;
        for (int i = 4; i >= 1; --i) {
            // i is a single digit, so n is one character. For i = 3 this gives msg3, 风格3, left=30
            // and color 0x000003.
            const std::u16string n(1, static_cast<char16_t>(u'0' + i));
            text += styleText(u"msg" + n, u"风格" + n,
                              u"page=fore left=" + n +
                                  u"0 top=400 width=800 height=200 "
                                  u"color=0x00000" +
                                  n + u" opacity=128 ");
        }
        return writeFile("textset.ks", text + u"@return\r\n");
    }
    /// A 40 x 20 frame image: opaque green with a magenta 10 x 10 corner.
    QString frameImage(const std::string& name) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(QColor(0, 255, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                image.setPixel(x, y, qRgb(255, 0, 255));
        const QString path = QString::fromStdString(dir_ + name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QWidget* control(int id) { return page_->form().control(id); }
    QLineEdit* box(int id) { return page_->form().get<QLineEdit>(id); }
    QListWidget* list() { return page_->form().get<QListWidget>(1084); }
    void click(int id) { QTest::mouseClick(control(id), Qt::LeftButton); }
    void type(int id, const QString& text) {
        // Select-all then Backspace empties the box through key events before typing starts.
        box(id)->selectAll();
        QTest::keyClick(box(id), Qt::Key_Backspace);
        // Key by key, as typed; characters without a key of their own
        // (Chinese) arrive as text, as an input method delivers them.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                // ASCII characters go through keyClick as their Latin-1 key.
                QTest::keyClick(box(id), c.toLatin1());
                continue;
            }
            for (const QTest::KeyAction action : {QTest::Press, QTest::Release})
                QTest::sendKeyEvent(action, box(id), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void clickEntry(int row) {
        QListWidgetItem* item = list()->item(row);
        ASSERT_NE(item, nullptr);
        // Scrolling first puts the item's rectangle inside the viewport, so the click at its
        // centre lands on it.
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(item).center());
    }
    void chooseResolution(int index) {
        auto* combo = page_->form().get<QComboBox>(1090);
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand.
        emit combo->activated(index);
    }
    void load(const QString& path) {
        answer_ = path;
        click(1062);
    }
    void loadFrame(const QString& path) {
        answer_ = path;
        click(1073);
    }
    QStringList entries() {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    QImage frame() {
        // tick renders a frame before the presented image is read.
        dialog_.tick();
        return dialog_.canvas()->presented();
    }
    const TextBoxStyle& working() { return page_->working(); }
    std::u16string fileText(const std::string& path) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(readWholeFile(path, bytes));
        std::u16string text;
        // The loop starts at 2 to skip the byte-order mark and joins each pair low byte first. The
        // i + 1 bound drops an odd trailing byte.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        return text;
    }

    std::string dir_;
    fs::path previousDirectory_;
    QString answer_;
    QStringList filters_;
    TextBoxPage* page_ = nullptr;
};

} // namespace quorvale_test
