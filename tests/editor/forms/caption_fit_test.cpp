// Every caption of the pages fits the control its template gives it, in the
// dialog face: static texts, buttons, check boxes, radio buttons and the
// entries of drop-downs, measured against the room the widget style leaves
// for the text.
#include "../gui/gui_fixture.h"
#include "../gui/main_window_fixture.h"
#include "forms/form_view.h"
#include "shell/main_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quorvale {
namespace {

/// A text a control shows, and the pixels its widget has for it.
struct Caption {
    QWidget* widget;
    QString text;
    int room; ///< pixels across
};

QStyleOptionButton buttonOption(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return option;
}

/// The captions of every control inside `form`.
std::vector<Caption> captionsIn(QWidget* form) {
    std::vector<Caption> captions;
    for (QLabel* label : form->findChildren<QLabel*>()) {
        // QLabel draws in its contents rectangle less its margin and indent.
        const int inset = 2 * label->margin() + std::max(0, label->indent());
        captions.push_back({label, label->text(), label->contentsRect().width() - inset});
    }
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        QStyleOptionButton option = buttonOption(button);
        if (button->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        QStyle* style = button->style();
        // Inside the frame (and any default indicator), less the margin the
        // style keeps between the label and the frame.
        const int room =
            style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() -
            style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        captions.push_back({button, button->text(), room});
    }
    for (QCheckBox* box : form->findChildren<QCheckBox*>()) {
        const QStyleOptionButton option = buttonOption(box);
        // Right of the indicator and the spacing after it.
        captions.push_back(
            {box, box->text(),
             box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width()});
    }
    for (QRadioButton* radio : form->findChildren<QRadioButton*>()) {
        const QStyleOptionButton option = buttonOption(radio);
        captions.push_back({radio, radio->text(),
                            radio->style()
                                ->subElementRect(QStyle::SE_RadioButtonContents, &option, radio)
                                .width()});
    }
    for (QComboBox* box : form->findChildren<QComboBox*>()) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        // The closed box draws its current entry one pixel in from either
        // side of the field; any entry can be the current one.
        for (int i = 0; i < box->count(); ++i)
            captions.push_back({box, box->itemText(i), field.width() - 2});
    }
    return captions;
}

using CaptionFitTest = quorvale_test::MainWindowTest;

TEST_F(CaptionFitTest, EveryCaptionFitsItsControl) {
    struct Case {
        const char* what;
        int command; ///< the page's menu command; 0 for the main window
        int page;
        const char* sample; ///< one caption that must be among those checked
    };
    const Case cases[] = {
        {"main window", 0, -1, "原尺寸"},
        {"character card page", kCommandCharCard, 0, "每行符号数"},
        {"animation page", kCommandAnimScript, 1, "动画持续时间(单位:1/50秒)"},
        {"text box page", kCommandTextBox, 2, "800x600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* form = &dialog_;
        if (c.command != 0) {
            dialog_.command(c.command);
            form = dialog_.page(c.page);
        }
        bool sampleSeen = false;
        for (const Caption& caption : captionsIn(form)) {
            if (caption.text.isEmpty() || !caption.widget->isVisible())
                continue;
            sampleSeen = sampleSeen || caption.text == QString::fromUtf8(c.sample);
            // Spaces at the end of a caption ("左边距 ") draw nothing.
            QString drawn = caption.text;
            while (drawn.endsWith(QLatin1Char(' ')))
                drawn.chop(1);
            const int width = caption.widget->fontMetrics().horizontalAdvance(drawn);
            EXPECT_LE(width, caption.room)
                << caption.widget->metaObject()->className() << " \"" << caption.text.toStdString()
                << "\" is " << width << " px wide in " << caption.room << " px";
        }
        EXPECT_TRUE(sampleSeen) << c.sample;
    }
}

} // namespace
} // namespace quorvale
