// The editor's widget style: the platform's own, with habits of native
// controls it lacks. A disabled scroll bar draws no thumb, and an unchecked
// menu entry shows no empty check box (its text stays where checked
// entries' text is). Drop-downs open as lists, so their drop height holds.
// Check boxes and radio buttons have 13-pixel marks with the caption half a
// Latin letter of the dialog face after them, the room their templates give.
#pragma once

#include <QProxyStyle>

namespace quorvale {

class EditorStyle : public QProxyStyle {
public:
    EditorStyle() = default;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace quorvale
