/*
 * Resets a style to the defaults its header declares, sized to a resolution, and compares two
 * styles over every field, including the loaded texture and the file-frame flag.
 */
#include "text_box_style.h"

namespace quorvale {

void TextBoxStyle::setDefaults(int32_t resolutionWidth, int32_t resolutionHeight) {
    *this = TextBoxStyle();
    width = resolutionWidth;
    height = resolutionHeight;
}

bool TextBoxStyle::operator==(const TextBoxStyle& o) const {
    return layer == o.layer && page == o.page && left == o.left && top == o.top &&
           width == o.width && height == o.height && frame == o.frame && frameSlot == o.frameSlot &&
           framekey == o.framekey && color == o.color && opacity == o.opacity &&
           marginl == o.marginl && margint == o.margint && marginr == o.marginr &&
           marginb == o.marginb && vertical == o.vertical && draggable == o.draggable &&
           visible == o.visible && styleName == o.styleName && fileFrame == o.fileFrame;
}

} // namespace quorvale
