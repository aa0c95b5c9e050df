#include "drop_down.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace quorvale {

DropDown::DropDown(int dropHeight, QWidget* parent) : QComboBox(parent), dropHeight_(dropHeight) {
    setMaxVisibleItems(rowsThatFit());
}

int DropDown::rowsThatFit() const {
    const int row = count() > 0 ? view()->sizeHintForRow(0) : QFontMetrics(font()).height();
    // The list's frame takes a few pixels of the drop height too.
    const int list = dropHeight_ - height() - 2 * view()->frameWidth() - 2;
    return std::max(1, list / std::max(1, row));
}

int DropDown::listWidthNeeded() const {
    // The entries' own widths (their text and the item margins), over all
    // of them: at most a few ten thousand, measured when the list opens.
    const int widest = count() > 0 ? view()->sizeHintForColumn(0) : 0;
    const QScrollBar* bar = view()->verticalScrollBar();
    const int scroll = count() > maxVisibleItems() && bar ? bar->sizeHint().width() : 0;
    return widest + scroll + 2 * view()->frameWidth();
}

void DropDown::setShowsChosenWhole(bool on) {
    showsChosenWhole_ = on;
    update();
}

void DropDown::showPopup() {
    setMaxVisibleItems(rowsThatFit());
    // The list opens wider than the box when an entry needs it.
    view()->setMinimumWidth(std::max(width(), listWidthNeeded()));
    QComboBox::showPopup();
}

void DropDown::paintEvent(QPaintEvent* event) {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString text = option.currentText;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QFontMetrics metrics(font());
    if (!showsChosenWhole_ || metrics.horizontalAdvance(text) <= field.width()) {
        QComboBox::paintEvent(event);
        return;
    }
    // Too wide beside the arrow: the box's frame without the arrow, and the
    // text over the whole inside of it.
    QStylePainter painter(this);
    option.currentText.clear();
    option.subControls &= ~QStyle::SC_ComboBoxArrow;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int frame = style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, &option, this);
    const QRect inside = rect().adjusted(frame, 0, -frame, 0);
    const int needed = metrics.horizontalAdvance(text);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    if (needed <= inside.width()) {
        painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    // Wider still (seven digits and more): squeezed across, every digit kept.
    const qreal squeeze = static_cast<qreal>(inside.width()) / needed;
    painter.translate(inside.left(), 0);
    painter.scale(squeeze, 1.0);
    painter.drawText(QRect(0, inside.top(), needed, inside.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace quorvale
