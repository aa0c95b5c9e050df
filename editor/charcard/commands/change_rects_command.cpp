/*
 * Records one change of rectangles for the history. The constructor takes the card's current
 * rectangles at the same indices, so apply writes the new list and revert the old one, each in
 * order. changes reports whether any pair differs, and textOf picks the history label from the
 * kind.
 */
#include "change_rects_command.h"

namespace quorvale {
namespace {

QString textOf(ChangeRectsCommand::Kind kind) {
    switch (kind) {
    case ChangeRectsCommand::Kind::Clear:
        return QStringLiteral("删除字符矩形");
    case ChangeRectsCommand::Kind::Fill:
        return QStringLiteral("填充全部字符矩形");
    case ChangeRectsCommand::Kind::Set:
    default:
        return QStringLiteral("设置字符矩形");
    }
}

} // namespace

ChangeRectsCommand::ChangeRectsCommand(CharCard& card, RectWrites writes, Kind kind,
                                       ChangeListener<CardChange>& page, CardChange change)
    : DocumentCommand(textOf(kind), page, change), card_(card), after_(std::move(writes)) {
    // Taken when the command is made, so before_ holds the card as it was before apply.
    for (const RectWrite& w : after_)
        before_.push_back({w.index, card_.rects[w.index]});
}

void ChangeRectsCommand::apply() {
    writeRects(card_, after_);
}

void ChangeRectsCommand::revert() {
    writeRects(card_, before_);
}

bool ChangeRectsCommand::changes() const {
    for (size_t i = 0; i < after_.size(); ++i)
        if (after_[i].rect != before_[i].rect)
            return true;
    return false;
}

} // namespace quorvale
