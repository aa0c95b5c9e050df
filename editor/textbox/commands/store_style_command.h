// StoreStyleCommand: "添加/修改" of a style: the working style stored under a
// macro name ("添加文字框风格"), or over the style of that name, which keeps
// its place ("修改文字框风格").
#pragma once

#include "../text_box_document.h"
#include "text_box_change.h"

#include <optional>

namespace quorvale {

class StoreStyleCommand : public StyleCommand {
public:
    /// `name` is one the document accepts (acceptsMacroName).
    StoreStyleCommand(TextBoxDocument& document, std::u16string name, const TextBoxStyle& style,
                      ChangeListener<TextBoxChange>& page);

    bool refersToSlot(int32_t slot) const override;

    bool changes() const override;

private:
    void apply() override;
    void revert() override;

    TextBoxDocument& document_;
    std::u16string name_;
    TextBoxStyle style_;
    std::optional<TextBoxStyle> before_; ///< the style stored under the name
};

} // namespace quorvale
