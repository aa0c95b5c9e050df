#include "form_view.h"

#include "../common/number_box.h"
#include "drop_down.h"
#include "trackbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QValidator>

namespace quorvale {
namespace {

/// What a box without sideways scrolling takes from the author: typed text
/// only while it fits the box's width, and in a digits-only box only digits.
/// An edit that leaves the text no wider is always taken, so that a longer
/// text read from a file can still be shortened. Text set by the program is
/// not checked; QLineEdit checks an edit only when the text before it was
/// taken, so a refused program text would let every later edit through.
class BoxTextValidator : public QValidator {
public:
    BoxTextValidator(QLineEdit* edit, bool digitsOnly)
        : QValidator(edit), edit_(edit), digitsOnly_(digitsOnly) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { last_ = text; });
    }
    State validate(QString& input, int&) const override {
        // Setting the text clears the undo history; an edit adds to it.
        if (!edit_->isUndoAvailable())
            return Acceptable;
        if (digitsOnly_) {
            // The characters the edit put in: what lies between the parts
            // the text shares with the text before it at either end.
            qsizetype start = 0;
            while (start < input.size() && start < last_.size() && input[start] == last_[start])
                ++start;
            qsizetype end = input.size();
            while (end > start && end - start > input.size() - last_.size() &&
                   input[end - 1] == last_[last_.size() - (input.size() - end) - 1])
                --end;
            for (qsizetype i = start; i < end; ++i)
                if (input[i] < QLatin1Char('0') || input[i] > QLatin1Char('9'))
                    return Invalid;
        }
        const QFontMetrics metrics = edit_->fontMetrics();
        const int width = metrics.horizontalAdvance(input);
        // The frame and the inner margins take 8 pixels of the box.
        return width <= edit_->width() - 8 || width <= metrics.horizontalAdvance(last_) ? Acceptable
                                                                                        : Invalid;
    }

private:
    QLineEdit* edit_;
    bool digitsOnly_;
    QString last_; ///< the box's text before the edit being checked
};

} // namespace

QFont FormView::dialogFont() {
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    return font;
}

void FormView::installFontSubstitutes() {
    // "AR PL UMing CN" is a Song face whose Latin letters and digits are all
    // half a Chinese character wide, as in "宋体": at 9 points 6 pixels
    // against 12, the widths the templates were laid out for. Without it,
    // "Noto Sans Mono CJK SC" keeps those widths in a sans-serif face.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("AR PL UMing CN"),
                                                        QStringLiteral("Noto Sans Mono CJK SC")});
}

FormView::FormView(QWidget* host, const FormTemplate& form, const std::map<int, Factory>& factories)
    : QObject(host) {
    host->setFont(dialogFont());
    for (const ControlTemplate& c : form.controls) {
        const QString text = QString::fromStdU16String(c.text);
        QWidget* widget = nullptr;
        const int id = c.id;
        const auto factory = factories.find(id);
        switch (factory != factories.end() ? ControlKind::GroupBox : c.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, host);
            button->setAutoDefault(false); // Enter never presses a button
            connect(button, &QPushButton::clicked, this,
                    [this, id] { dispatch(id, ControlEvent::Clicked); });
            widget = button;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(text, host);
            connect(box, &QCheckBox::clicked, this,
                    [this, id] { dispatch(id, ControlEvent::Clicked); });
            widget = box;
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(text, host);
            connect(radio, &QRadioButton::clicked, this,
                    [this, id] { dispatch(id, ControlEvent::Clicked); });
            widget = radio;
            break;
        }
        case ControlKind::Edit:
            if (c.style & kMultiLine) {
                auto* edit = new QPlainTextEdit(text, host);
                edit->setReadOnly(c.style & kReadOnly);
                connect(edit, &QPlainTextEdit::textChanged, this,
                        [this, id] { dispatch(id, ControlEvent::Changed); });
                widget = edit;
            } else {
                auto* edit = new QLineEdit(text, host);
                edit->setReadOnly(c.style & kReadOnly);
                // Digits-only boxes do not scroll their text sideways either.
                if (c.style & (kNumber | kFitsWidth))
                    edit->setValidator(new BoxTextValidator(edit, c.style & kNumber));
                connect(edit, &QLineEdit::textChanged, this,
                        [this, id] { dispatch(id, ControlEvent::Changed); });
                widget = edit;
            }
            break;
        case ControlKind::ComboBox: {
            auto* combo = new DropDown(toPixels(c.height), host);
            connect(combo, &QComboBox::activated, this,
                    [this, id] { dispatch(id, ControlEvent::SelectionChanged); });
            widget = combo;
            break;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(host);
            connect(list, &QListWidget::itemClicked, this,
                    [this, id] { dispatch(id, ControlEvent::SelectionChanged); });
            widget = list;
            break;
        }
        case ControlKind::ScrollBar:
            widget = new QScrollBar(c.style & kVertical ? Qt::Vertical : Qt::Horizontal, host);
            break;
        case ControlKind::Trackbar:
            widget = new Trackbar(host);
            break;
        case ControlKind::Static: {
            auto* label = new QLabel(text, host);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            widget = label;
            break;
        }
        case ControlKind::Frame: {
            auto* frame = new QFrame(host);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            widget = frame;
            break;
        }
        case ControlKind::GroupBox:
            widget = factory != factories.end() ? factory->second(host) : new QGroupBox(text, host);
            break;
        }
        widget->setObjectName(QString::number(c.id));
        widget->setGeometry(toPixels(c.x), toPixels(c.y), toPixels(c.width), toPixels(c.height));
        widget->setEnabled(!(c.style & kDisabled));
        if (c.kind == ControlKind::ComboBox)
            widget->resize(widget->width(), widget->sizeHint().height());
        if (c.id >= 0)
            controls_[c.id] = widget;
    }
}

QWidget* FormView::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

int32_t FormView::numberValue(int id) const {
    const auto* edit = dynamic_cast<const QLineEdit*>(control(id));
    return edit ? numberBoxValue(edit->text().toStdU16String()) : 0;
}

void FormView::on(int id, ControlEvent event, std::function<void()> handler) {
    handlers_[{id, event}] = std::move(handler);
}

void FormView::dispatch(int id, ControlEvent event) {
    const auto found = handlers_.find({id, event});
    if (found != handlers_.end() && found->second)
        found->second();
}

} // namespace quorvale
