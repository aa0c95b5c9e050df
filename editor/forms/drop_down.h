// A drop-down list whose open list is no higher than its form says: the
// template's height is that of the closed box and the dropped list together,
// as a native drop-down's is.
#pragma once

#include <QComboBox>

namespace quorvale {

class DropDown : public QComboBox {
public:
    /// `dropHeight`: pixels of the closed box and the open list together.
    DropDown(int dropHeight, QWidget* parent = nullptr);

    int dropHeight() const { return dropHeight_; }
    /// Rows the open list shows at most: as many as fit below the closed
    /// box within the drop height, at least one.
    int rowsThatFit() const;

    void showPopup() override;

private:
    int dropHeight_;
};

} // namespace quorvale
