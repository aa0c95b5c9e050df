// A horizontal trackbar with tick marks and a selection band. Ticks are
// drawn only where they can be told apart, so a range of millions of
// positions costs no more to draw than a short one.
#pragma once

#include <QSlider>

namespace quorvale {

class Trackbar : public QSlider {
public:
    explicit Trackbar(QWidget* parent = nullptr);

    /// Selection band [start, end] in positions; cleared when end < start.
    void setSelection(int start, int end, bool redraw);
    void clearSelection(bool redraw);
    int selectionStart() const { return selectionStart_; }
    int selectionEnd() const { return selectionEnd_; }
    bool hasSelection() const { return selectionEnd_ >= selectionStart_; }

    /// Removes the tick marks until the range is set again.
    void clearTicks(bool redraw);
    bool showsTicks() const { return ticks_; }

    /// Positions between two drawn ticks for the current width and range.
    int tickStep() const;

    /// Sets range and position without emitting the user's scroll signals.
    void setRangeQuietly(int minimum, int maximum);
    void setPositionQuietly(int position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Maps positions to x pixels for the current size and range.
    struct Scale {
        int left, span, minimum, maximum;
        int x(int position) const;
    };
    Scale scale() const;
    int selectionStart_ = 0;
    int selectionEnd_ = -1;
    bool ticks_ = true;
};

} // namespace quorvale
