/*
 * Installs an application-wide filter that catches the menu's undo and redo shortcuts typed in an
 * editable QLineEdit. On ShortcutOverride the filter accepts the event, so Qt delivers the key to
 * the box as a key press instead of firing the menu shortcut. The following KeyPress calls the
 * box's own undo or redo and is consumed.
 */
#include "text_box_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorvale {
namespace {

bool typedIs(const QKeyEvent& key, const QAction& action) {
    // Every shortcut of the action is checked, modifiers included, so both redo keys (Ctrl+Y and
    // Ctrl+Shift+Z) match.
    const QKeySequence typed(key.keyCombination());
    for (const QKeySequence& shortcut : action.shortcuts())
        if (shortcut == typed)
            return true;
    return false;
}

} // namespace

TextBoxKeys::TextBoxKeys(const QAction& undo, const QAction& redo, QObject* parent)
    : QObject(parent), undo_(undo), redo_(redo) {
    qApp->installEventFilter(this);
}

bool TextBoxKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Read-only boxes and every widget that is not a QLineEdit leave the key to the menu.
    if (!box || box->isReadOnly())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool undo = typedIs(key, undo_);
    if (!undo && !typedIs(key, redo_))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the box keeps the key: no menu shortcut runs
        return true;
    }
    if (undo)
        box->undo();
    else
        box->redo();
    return true;
}

} // namespace quorvale
