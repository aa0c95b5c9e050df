// DeleteStyleCommand: "删除" of a style ("删除文字框风格"). Undone, the style is
// back in its place in the table's order, with the file's text around it
// where it stood.
#pragma once

#include "../text_box_document.h"
#include "text_box_change.h"

namespace quorvale {

class DeleteStyleCommand : public StyleCommand {
public:
    /// `name` names a style of the document.
    DeleteStyleCommand(TextBoxDocument& document, std::u16string name,
                       ChangeListener<TextBoxChange>& page);

    bool refersToSlot(int32_t slot) const override;

    bool changes() const override { return true; }

private:
    void apply() override;
    void revert() override;

    TextBoxDocument& document_;
    std::u16string name_;
    TextBoxStyle style_;
    /// The table before: a deletion also moves the text that stood outside
    /// the style's macro to the style before it.
    TextBoxStyleTable before_;
};

} // namespace quorvale
