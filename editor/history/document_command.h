// DocumentCommand: one change of a page's document, as the page's history
// keeps it. The commands of a page are the only code that changes its
// document after a load; each undoes exactly what it did, and a redo makes
// exactly the change it first made.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <memory>

namespace quorvale {

/// What a page does when a change of its document is undone or redone:
/// shows `change` (its boxes, list selection and canvas), as the document
/// now has it. A change made for the first time is shown by the page's own
/// handler instead, as the page's rules say.
template <typename Change> class ChangeListener {
public:
    virtual void showChange(const Change& change, bool undone) = 0;

protected:
    ~ChangeListener() = default;
};

/// A step of a page's history.
class PageCommand : public QUndoCommand {
public:
    /// Whether the change makes the document differ from what it is before
    /// the change: a command that changes nothing is no step.
    virtual bool changes() const = 0;

protected:
    using QUndoCommand::QUndoCommand;
};

/// Makes the change of `command` as the next step of `history`; a command
/// that changes nothing is dropped, and the history (with any steps an undo
/// left to redo) stays as it is.
inline void record(QUndoStack& history, PageCommand* command) {
    std::unique_ptr<PageCommand> owned(command);
    if (owned->changes())
        history.push(owned.release());
}

template <typename Change> class DocumentCommand : public PageCommand {
public:
    /// Makes the change: the first time when the history takes the
    /// command, then after each undo, when the page shows it.
    void redo() final {
        apply();
        if (done_)
            listener_.showChange(change_, false);
        done_ = true;
    }
    void undo() final {
        revert();
        listener_.showChange(change_, true);
    }

protected:
    /// `text` is what the menu shows ("撤销 TEXT").
    DocumentCommand(const QString& text, ChangeListener<Change>& listener, Change change)
        : PageCommand(text), listener_(listener), change_(std::move(change)) {}

    /// Makes the change in the document.
    virtual void apply() = 0;
    /// Takes it back: the document is as before apply.
    virtual void revert() = 0;

private:
    ChangeListener<Change>& listener_;
    Change change_;
    bool done_ = false;
};

} // namespace quorvale
