#include "editor_style.h"

#include <QStyleOptionMenuItem>
#include <QStyleOptionSlider>

namespace quorvale {

void EditorStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control == CC_ScrollBar && bar && !(bar->state & State_Enabled)) {
        QStyleOptionSlider withoutThumb(*bar);
        withoutThumb.subControls &= ~SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &withoutThumb, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void EditorStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item && item->checkType != QStyleOptionMenuItem::NotCheckable &&
        !item->checked) {
        // Drawn as an entry without a check box; menuHasCheckableItems keeps
        // the room for the mark, so the texts of a menu line up.
        QStyleOptionMenuItem plain(*item);
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        QProxyStyle::drawControl(element, &plain, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int EditorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 13; // pixels, the mark's square
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 3; // pixels, half of a 6-pixel Latin letter at 9 points
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int EditorStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (hint == SH_ComboBox_Popup)
        return 0; // a list below the box, as high as its form says
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace quorvale
