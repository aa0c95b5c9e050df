#include "drop_down.h"

#include <QAbstractItemView>
#include <QFontMetrics>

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

void DropDown::showPopup() {
    setMaxVisibleItems(rowsThatFit());
    QComboBox::showPopup();
}

} // namespace quorvale
