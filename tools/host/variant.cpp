/*
 * Converts the engine's variant values and text. A text value carries only a pointer to a UTF-16
 * string, which textOf reads back. integerOf dispatches on the variant type and uses textToInteger
 * for text. toUtf16 and toUtf8 convert between UTF-8 and UTF-16, using surrogate pairs for code
 * points above U+FFFF.
 */
#include "variant.h"

namespace tavrelle_host {

void assignText(tTJSVariant& value, const std::u16string* text) {
    value.type = tvtString;
    // Only the pointer is stored, so the string must outlive every use of the value.
    value.pointer = text;
}

const std::u16string* textOf(const tTJSVariant& value) {
    return value.type == tvtString ? static_cast<const std::u16string*>(value.pointer) : nullptr;
}

tTVInteger integerOf(const tTJSVariant& value) {
    switch (value.type) {
    case tvtInteger:
        return value.integer;
    // The bounds lie just inside the 64-bit range, so the cast stays defined; it truncates toward
    // zero, so 3.9 gives 3 and -3.9 gives -3.
    case tvtReal:
        // Beyond the integer range (or not a number) there is no integer.
        return value.real > -9.2e18 && value.real < 9.2e18 ? static_cast<tTVInteger>(value.real)
                                                           : 0;
    case tvtString:
        return value.pointer ? textToInteger(*textOf(value)) : 0;
    default:
        return 0;
    }
}

tTVInteger textToInteger(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    uint64_t value = 0;
    // Hexadecimal needs "0x" or "0X" right after the sign; "-0x1F" reads 31 and is negated to -31.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        for (i += 2; i < text.size(); ++i) {
            const char16_t c = text[i];
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                break;
            value = value * 16 + static_cast<uint64_t>(digit);
        }
    } else {
        // Decimal digits stop at the first non-digit, so "12.5" gives 12 and text with no leading
        // digit gives 0.
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            value = value * 10 + static_cast<uint64_t>(text[i] - u'0');
    }
    return negative ? static_cast<tTVInteger>(0 - value) : static_cast<tTVInteger>(value);
}

std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code = c;
        int extra = 0;
        // The lead byte's high bits give the count of continuation bytes and its low bits the
        // start of the code point. For é, bytes C3 A9, this gives 0x03 and then (0x03 << 6) | 0x29
        // = 0xE9.
        if (c >= 0xF0)
            code = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            code = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            code = c & 0x1F, extra = 1;
        ++i;
        // The i < size check stops a sequence that is cut off at the end of the text from reading
        // past it.
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        // A code point above U+FFFF becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // which gives D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        // Only a high surrogate followed by a low one is joined; a lone surrogate is written as
        // its own three-byte sequence.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

} // namespace tavrelle_host
