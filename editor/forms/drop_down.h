// A drop-down list whose open list is no higher than its form says: the
// template's height is that of the closed box and the dropped list together,
// as a native drop-down's is. The open list is as wide as its widest entry
// (and at least as wide as the box).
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
    /// Pixels the open list needs to show every entry whole: the widest
    /// entry, the scroll bar and the list's frame.
    int listWidthNeeded() const;

    /// Whether the closed box shows the chosen entry whole: an entry wider
    /// than the field beside the arrow takes the arrow's place too, and one
    /// wider than that is drawn narrower (never cut).
    void setShowsChosenWhole(bool on);
    bool showsChosenWhole() const { return showsChosenWhole_; }

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int dropHeight_;
    bool showsChosenWhole_ = false;
};

} // namespace quorvale
