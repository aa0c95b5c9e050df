// How the editor's controls look and speak: drop heights, the "宋体" faces,
// Qt's own texts in Chinese, disabled scroll bars and unchecked menu entries.
#include "../gui/gui_fixture.h"
#include "../gui/main_window_fixture.h"
#include "forms/drop_down.h"
#include "forms/form_view.h"
#include "render/page_font.h"
#include "shell/main_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <set>

namespace quorvale {
namespace {

bool save(QWidget* widget, const char* name) {
    return widget->grab().save(QString::fromStdString(quorvale_test::screenshotPath(name)));
}

/// The family of the face that draws each run of `text` in `font`, in
/// lower case (Qt keeps a substitute's family so).
std::vector<QString> facesOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<QString> faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces.push_back(run.rawFont().familyName().toLower());
    return faces;
}

using EditorLookTest = quorvale_test::MainWindowTest;

TEST_F(EditorLookTest, DropDownsOpenNoHigherThanTheirTemplateSays) {
    struct Case {
        const char* what;
        QComboBox* box;
        int dropUnits; ///< the template's height in dialog units
        int items;
    };
    dialog_.command(kCommandCharCard);
    auto* list = dialog_.page(0)->form().get<QComboBox>(1021);
    for (int i = 0; i < 95; ++i)
        list->addItem(QStringLiteral("entry %1").arg(i));
    const Case cases[] = {
        {"character list", list, 220, 95},
        {"zoom box", dialog_.form().get<QComboBox>(kZoomBoxId), 155, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* box = dynamic_cast<DropDown*>(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->dropHeight(), FormView::toPixels(c.dropUnits));
        box->showPopup();
        QWidget* popup = box->view()->window();
        ASSERT_TRUE(popup->isVisible());
        // The open list fits below the closed box within the drop height,
        // and shows as many whole rows as fit there (all, when fewer).
        const int row = box->view()->sizeHintForRow(0);
        EXPECT_LE(popup->height() + box->height(), box->dropHeight());
        const int shown = box->view()->viewport()->height() / row;
        EXPECT_EQ(shown, std::min(c.items, box->rowsThatFit()));
        EXPECT_GE(box->height() + popup->height() + row, box->dropHeight() * (c.items > 10))
            << "no more than a row left unused";
        if (c.items == 95) {
            QTest::qWait(50);
            QImage shot(dialog_.size(), QImage::Format_RGB32);
            shot.fill(Qt::white);
            QPainter painter(&shot);
            dialog_.render(&painter);
            painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - dialog_.mapToGlobal(QPoint(0, 0)),
                               popup->grab());
            painter.end();
            EXPECT_TRUE(shot.save(
                QString::fromStdString(quorvale_test::screenshotPath("look_dropdown_height.png"))));
        }
        box->hidePopup();
    }
}

TEST(EditorLook, SongFaceWithLatinOfOneWidth) {
    QFont font = FormView::dialogFont();
    // Chinese and Latin in one Song face, as "宋体" has them.
    for (const QString& text : {QStringLiteral("字符卡"), QStringLiteral("Segment标签800x600")}) {
        const std::vector<QString> faces = facesOf(text, font);
        ASSERT_EQ(faces.size(), 1u) << text.toStdString();
        EXPECT_EQ(faces[0], QStringLiteral("ar pl uming cn")) << text.toStdString();
    }
    // At 9 points a Chinese character is 12 pixels wide and every Latin
    // letter, digit and sign half of that, as the templates were laid out
    // for; so the list's "X:" and "Y:" columns line up whatever the character.
    const QFontMetrics metrics(font);
    for (QChar c : QStringLiteral("字符卡间距帧"))
        EXPECT_EQ(metrics.horizontalAdvance(c), 12) << QString(c).toStdString();
    for (QChar c : QStringLiteral("0123456789 AWiMl.:x~(/"))
        EXPECT_EQ(metrics.horizontalAdvance(c), 6) << QString(c).toStdString();
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("每行Cell数")), 3 * 12 + 4 * 6);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("动画持续时间(单位:1/50秒)")),
              9 * 12 + 7 * 6);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("W       X:")),
              metrics.horizontalAdvance(QStringLiteral("i       X:")));
    // The cell numbers' font, 16 pixels high and 8 wide: two digits fill a
    // 16-pixel cell.
    const QFont numbers = pageFont(QStringLiteral("宋体"), 16, 8);
    EXPECT_EQ(QFontMetrics(numbers).horizontalAdvance(QStringLiteral("10")), 16);
    EXPECT_EQ(QFontMetrics(numbers).horizontalAdvance(QStringLiteral("1234567890")), 80);
    EXPECT_EQ(QFontInfo(numbers).pixelSize(), 16);
    EXPECT_EQ(facesOf(QStringLiteral("10"), numbers),
              std::vector<QString>{QStringLiteral("ar pl uming cn")});
}

TEST_F(EditorLookTest, QtsOwnDialogsSpeakChinese) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quorvale"), QStringLiteral("保存失败!"),
                    QMessageBox::Ok | QMessageBox::Cancel, &dialog_);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    box.show();
    EXPECT_TRUE(save(&box, "look_message_box_chinese.png"));
    box.hide();

    QFileDialog files(&dialog_, QString(), QString(),
                      QStringLiteral("图像文件(bmp jpg png) (*.bmp *.jpg *.png)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    files.show();
    auto* buttons = files.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons())
        texts << button->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("打开(&O)")) ||
                texts.contains(QStringLiteral("打开")))
        << texts.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("取消")))
        << texts.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(save(&files, "look_file_dialog_chinese.png"));
}

/// Colours along the middle of a horizontal scroll bar's groove.
std::set<QRgb> grooveColours(QScrollBar& bar) {
    const QImage image = bar.grab().toImage();
    const int arrow = bar.height(); // square arrow buttons at both ends
    std::set<QRgb> colours;
    for (int x = arrow + 2; x < image.width() - arrow - 2; ++x)
        colours.insert(image.pixel(x, image.height() / 2));
    return colours;
}

TEST_F(EditorLookTest, DisabledScrollBarsDrawNoThumb) {
    QScrollBar bar(Qt::Horizontal);
    bar.resize(300, 15);
    bar.setRange(0, 100);
    bar.setValue(30);
    EXPECT_GT(grooveColours(bar).size(), 1u) << "an enabled bar shows its thumb";
    bar.setEnabled(false);
    EXPECT_EQ(grooveColours(bar).size(), 1u) << "a disabled bar shows an empty groove";
    // The main window's bars with nothing to scroll, as the author sees them.
    EXPECT_FALSE(dialog_.form().control(kHScrollId)->isEnabled());
    dialog_.tick();
    EXPECT_TRUE(save(&dialog_, "look_disabled_scroll_bars.png"));
}

TEST_F(EditorLookTest, UncheckedMenuEntriesShowNoBox) {
    // An unchecked entry of a menu with check marks looks like an entry that
    // cannot be checked at all.
    QMenu menu;
    QAction* checkable = menu.addAction(QStringLiteral("字符卡"));
    checkable->setCheckable(true);
    const auto draw = [&](QStyleOptionMenuItem::CheckType type, bool checked) {
        QStyleOptionMenuItem option;
        option.initFrom(&menu);
        option.rect = QRect(0, 0, 160, 24);
        option.text = QStringLiteral("字符卡");
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = type;
        option.checked = checked;
        option.menuHasCheckableItems = true;
        option.maxIconWidth = 16;
        option.state |= QStyle::State_Enabled;
        QImage image(160, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        menu.style()->drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
        return image;
    };
    const QImage unchecked = draw(QStyleOptionMenuItem::NonExclusive, false);
    EXPECT_EQ(unchecked, draw(QStyleOptionMenuItem::NotCheckable, false));
    EXPECT_NE(draw(QStyleOptionMenuItem::NonExclusive, true), unchecked) << "a check mark shows";
    // The page menu with one page chosen.
    dialog_.command(kCommandAnimScript);
    QMenu* pages = dialog_.findChild<QMenuBar*>()->actions().first()->menu();
    ASSERT_NE(pages, nullptr);
    pages->popup(dialog_.mapToGlobal(QPoint(0, 20)));
    QTest::qWait(50);
    EXPECT_TRUE(save(pages, "look_menu_check_marks.png"));
    pages->hide();
}

} // namespace
} // namespace quorvale
