#include "style_boxes.h"

#include "../common/little_endian.h"
#include "hex_text.h"

namespace quorvale {
namespace {

/// The six digits of characters 3 to 8 of an 8-character box; 0 for a
/// character that is no hexadecimal digit.
uint32_t sixDigits(const std::u16string& text) {
    uint32_t value = 0; // at most 0xFFFFFF
    for (size_t i = 2; i < 8; ++i) {
        const int digit = hexDigitValue(text[i]);
        value = value * 16 + static_cast<uint32_t>(digit < 0 ? 0 : digit);
    }
    return value;
}

} // namespace

bool readColourBox(const std::u16string& text, int32_t& color) {
    if (text.size() != 8)
        return false;
    color = static_cast<int32_t>(sixDigits(text));
    return true;
}

uint32_t readKeyBox(const std::u16string& text) {
    return text.size() == 8 ? 0xFF000000u + sixDigits(text) : 0;
}

std::u16string colourBoxText(int32_t color) {
    return u"0x" + upperHex(static_cast<uint32_t>(color), 6);
}

std::u16string keyBoxText(uint32_t framekey) {
    if (framekey < 0xFF000000u)
        return std::u16string();
    return u"0x" + upperHex(framekey & 0xFFFFFFu, 6);
}

std::u16string numberBoxText(int32_t value) {
    return decimal(value);
}

std::u16string listEntryText(const std::u16string& name, const TextBoxStyle& style) {
    return name + u"(" + style.styleName + u")";
}

} // namespace quorvale
