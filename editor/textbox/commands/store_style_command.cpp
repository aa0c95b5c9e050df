/*
 * Stores a style under a macro name as an undoable step. The constructor copies any style already
 * under the name into before_. apply stores the new style, and revert puts the old one back or
 * removes the name.
 */
#include "store_style_command.h"

namespace quorvale {
namespace {

std::optional<TextBoxStyle> styleIn(const TextBoxDocument& document, const std::u16string& name) {
    const TextBoxStyle* style = document.styles.find(name);
    return style ? std::optional<TextBoxStyle>(*style) : std::nullopt;
}

} // namespace

// The base is built first, so it reads `name` before name_ takes it by move. That is why before_
// looks up name_. The title and before_ both reflect the table as it stands when the command is
// made.
StoreStyleCommand::StoreStyleCommand(TextBoxDocument& document, std::u16string name,
                                     const TextBoxStyle& style, ChangeListener<TextBoxChange>& page)
    : StyleCommand(styleIn(document, name) ? QStringLiteral("修改文字框风格")
                                           : QStringLiteral("添加文字框风格"),
                   page, TextBoxChange{TextBoxChange::Kind::Style, name}),
      document_(document), name_(std::move(name)), style_(style),
      before_(styleIn(document, name_)) {}

void StoreStyleCommand::apply() {
    document_.storeStyle(name_, style_);
}

void StoreStyleCommand::revert() {
    if (before_)
        document_.styles.set(name_, *before_); // in its place
    else
        document_.removeStyle(name_);
}

// A style stored over an equal one is no change.
bool StoreStyleCommand::changes() const {
    return !before_ || *before_ != style_;
}

bool StoreStyleCommand::refersToSlot(int32_t slot) const {
    return slot >= 0 && (style_.frameSlot == slot || (before_ && before_->frameSlot == slot));
}

} // namespace quorvale
