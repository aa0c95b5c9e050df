// Builds a form's controls from its template inside a host widget, and
// routes their events to handlers keyed by control ID and event.
#pragma once

#include "form_template.h"

#include <QFont>
#include <QObject>

#include <functional>
#include <map>
#include <utility>

class QWidget;

namespace quorvale {

enum class ControlEvent {
    Clicked,          ///< push button, check box, radio button
    Changed,          ///< edit text changed, also when set from code
    SelectionChanged, ///< combo box or list box selection changed by the user
};

class FormView : public QObject {
public:
    /// Makes the widget of one control instead of the builder's own choice.
    using Factory = std::function<QWidget*(QWidget* host)>;

    /// Creates every control of `form` as a child of `host`; `factories`
    /// supply the widgets of some control IDs.
    FormView(QWidget* host, const FormTemplate& form, const std::map<int, Factory>& factories = {});

    QWidget* control(int id) const;
    template <typename T> T* get(int id) const { return dynamic_cast<T*>(control(id)); }

    void on(int id, ControlEvent event, std::function<void()> handler);

    /// The value of edit box `id` by the number-box rule every page reads
    /// its boxes with (numberBoxValue: its first 9 characters); 0 for a
    /// control that is no edit box.
    int32_t numberValue(int id) const;

    /// Dialog units to pixels for the "宋体" 9-point dialog font.
    static int toPixels(int units) { return units * 3 / 2; }
    /// The dialog font: "宋体" at 9 points, shown in an installed CJK face.
    static QFont dialogFont();
    /// Maps "宋体" to installed faces with its widths: Chinese characters a
    /// full width, Latin letters and digits half of it, a Song face where
    /// one is installed; called once at start.
    static void installFontSubstitutes();

private:
    void dispatch(int id, ControlEvent event);
    std::map<int, QWidget*> controls_;
    std::map<std::pair<int, ControlEvent>, std::function<void()>> handlers_;
};

} // namespace quorvale
