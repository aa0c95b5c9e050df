// The preview canvas: a framed control that shows the last presented frame.
#pragma once

#include <QFrame>
#include <QImage>

namespace quorvale {

class CanvasWidget : public QFrame {
public:
    explicit CanvasWidget(QWidget* parent = nullptr);

    /// Shows `frame` inside the frame line, repainting at once.
    void present(const QImage& frame);
    const QImage& presented() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

} // namespace quorvale
