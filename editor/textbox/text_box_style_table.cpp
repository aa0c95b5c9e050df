#include "text_box_style_table.h"

namespace quorvale {

bool TextBoxStyleTable::refersToSlot(int32_t slot) const {
    bool found = false;
    styles_.forEach([&](const std::u16string&, const TextBoxStyle& style) {
        found = found || style.frameSlot == slot;
    });
    return found;
}

} // namespace quorvale
