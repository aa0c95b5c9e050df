// ChangeRectsCommand: rectangles of the card written by "添加/修改" (one
// character, or every character by ordered fill) or cleared by "删除".
#pragma once

#include "../../history/document_command.h"
#include "../card_layout.h"
#include "../char_card.h"

namespace quorvale {

/// What the character card page shows after an undo or redo: the layout
/// the change was made with, and the character chosen then.
struct CardChange {
    CardLayout layout;
};

class ChangeRectsCommand : public DocumentCommand<CardChange> {
public:
    enum class Kind {
        Set,   ///< "设置字符矩形": one character's rectangle written
        Clear, ///< "删除字符矩形": one character's rectangle cleared
        Fill,  ///< "填充全部字符矩形": every character from the grid
    };

    /// Writes `writes` into `card`; the page shows `change` after an undo
    /// or redo.
    ChangeRectsCommand(CharCard& card, RectWrites writes, Kind kind,
                       ChangeListener<CardChange>& page, CardChange change);

    bool changes() const override;

private:
    void apply() override;
    void revert() override;

    CharCard& card_;
    RectWrites after_;
    RectWrites before_; ///< the same characters' rectangles before
};

} // namespace quorvale
