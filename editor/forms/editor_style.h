// The editor's widget style: the platform's own, with two habits of native
// controls it lacks. A disabled scroll bar draws no thumb, and an unchecked
// menu entry shows no empty check box (its text stays where checked
// entries' text is). Drop-downs open as lists, so their drop height holds.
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
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace quorvale
