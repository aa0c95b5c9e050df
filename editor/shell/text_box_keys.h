// TextBoxKeys: the undo and redo keys typed in a text box act on the box's
// own text. A line edit keeps only the keys its platform's key scheme calls
// undo and redo (on X11 Ctrl+Y is not one of them), so without this the
// menu's shortcut would undo or redo a step of the page instead.
#pragma once

#include <QObject>

class QAction;

namespace quorvale {

class TextBoxKeys : public QObject {
public:
    /// Watches every key typed in the application while it lives.
    TextBoxKeys(const QAction& undo, const QAction& redo, QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QAction& undo_;
    const QAction& redo_;
};

} // namespace quorvale
