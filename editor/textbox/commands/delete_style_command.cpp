/*
 * Undoable deletion of a named style. It keeps a copy of the deleted style and of the whole style
 * set, and revert restores the set as it was.
 */
#include "delete_style_command.h"

namespace quorvale {

// The constructor dereferences the style it finds by name, so that name must be present in styles
// when the command is made.
DeleteStyleCommand::DeleteStyleCommand(TextBoxDocument& document, std::u16string name,
                                       ChangeListener<TextBoxChange>& page)
    : StyleCommand(QStringLiteral("删除文字框风格"), page,
                   TextBoxChange{TextBoxChange::Kind::Style, name}),
      document_(document), name_(std::move(name)), style_(*document.styles.find(name_)),
      before_(document.styles) {}

void DeleteStyleCommand::apply() {
    document_.removeStyle(name_);
}

void DeleteStyleCommand::revert() {
    document_.styles = before_;
}

bool DeleteStyleCommand::refersToSlot(int32_t slot) const {
    // A negative slot never matches.
    return slot >= 0 && style_.frameSlot == slot;
}

} // namespace quorvale
