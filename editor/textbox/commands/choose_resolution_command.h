// ChooseResolutionCommand: an entry chosen in the resolution box
// ("选择分辨率"): the entry the written file's header names, and the
// resolution in effect when it is not narrower than the canvas.
#pragma once

#include "../text_box_document.h"
#include "text_box_change.h"

namespace quorvale {

class ChooseResolutionCommand : public DocumentCommand<TextBoxChange> {
public:
    ChooseResolutionCommand(TextBoxDocument& document, int32_t entry,
                            ChangeListener<TextBoxChange>& page);

    bool changes() const override;

private:
    void apply() override;
    void revert() override;

    TextBoxDocument& document_;
    int32_t entry_;
    int32_t entryBefore_;
    Resolution resolutionBefore_;
};

} // namespace quorvale
