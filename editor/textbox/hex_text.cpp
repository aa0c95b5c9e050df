/*
 * Converts single UTF-16 characters to hexadecimal digit values, and formats unsigned values as
 * upper-case hexadecimal padded with zeros.
 */
#include "hex_text.h"

namespace quorvale {

int hexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

std::u16string upperHex(uint32_t value, int digits) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    // The do-while gives 0 the single digit "0"; padding to 4 digits then makes "0000".
    do {
        text.insert(text.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<size_t>(digits) - text.size(), u'0');
    return text;
}

} // namespace quorvale
