#include "textset_reader.h"

#include "../common/safe_write.h"
#include "hex_text.h"

#include <algorithm>

namespace quorvale {
namespace {

constexpr size_t npos = std::u16string_view::npos;

bool isWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

/// The decimal integer at the start of `value`: white space skipped, an
/// optional sign, digits up to the first other character; 0 without digits.
/// Values beyond 32 bits saturate.
int32_t decimalValue(std::u16string_view value) {
    size_t i = 0;
    while (i < value.size() && isWhiteSpace(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-'))
        negative = value[i++] == u'-';
    // The magnitude is capped at 2^31, so each step stays below 10 * 2^31 + 10.
    constexpr int64_t kCap = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
        magnitude = std::min(kCap, magnitude * 10 + (value[i] - u'0'));
    const int64_t signedValue = negative ? -magnitude : std::min(magnitude, kCap - 1);
    return static_cast<int32_t>(signedValue);
}

/// A colour: "0x" and hexadecimal digits (saturating at 32 bits), or a
/// decimal integer taken as its 32-bit pattern.
uint32_t colourValue(std::u16string_view value) {
    if (value.substr(0, 2) != u"0x")
        return static_cast<uint32_t>(decimalValue(value));
    uint64_t number = 0; // capped at 2^32 - 1
    for (size_t i = 2; i < value.size() && hexDigitValue(value[i]) >= 0; ++i)
        number = std::min<uint64_t>(0xFFFFFFFFu, number * 16 + hexDigitValue(value[i]));
    return static_cast<uint32_t>(number);
}

void readFlag(std::u16string_view section, std::u16string_view token, bool& flag) {
    if (const auto value = attributeValue(section, token)) {
        if (*value == u"true")
            flag = true;
        else if (*value == u"false")
            flag = false;
    }
}

void readNumber(std::u16string_view section, std::u16string_view token, int32_t& field) {
    if (const auto value = attributeValue(section, token))
        field = decimalValue(*value);
}

/// The attributes of one style section, in the file format's order.
void readAttributes(std::u16string_view section, TextBoxStyle& style) {
    readNumber(section, u"layer=message", style.layer);
    if (const auto value = attributeValue(section, u"page="))
        style.page = *value == u"fore" ? 1 : *value == u"back" ? -1 : 0;
    readNumber(section, u"left=", style.left);
    readNumber(section, u"top=", style.top);
    readNumber(section, u"width=", style.width);
    readNumber(section, u"height=", style.height);
    if (const auto value = attributeValue(section, u"frame=")) {
        style.frame.clear();
        for (char16_t c : *value)
            if (c != u'"')
                style.frame += c;
        style.fileFrame = !style.frame.empty();
    }
    if (const auto value = attributeValue(section, u"framekey="))
        style.framekey = colourValue(*value) | 0xFF000000u;
    if (const auto value = attributeValue(section, u"color="))
        style.color = static_cast<int32_t>(colourValue(*value));
    readNumber(section, u"opacity=", style.opacity);
    readNumber(section, u"marginl=", style.marginl);
    readNumber(section, u"margint=", style.margint);
    readNumber(section, u"marginr=", style.marginr);
    readNumber(section, u"marginb=", style.marginb);
    readFlag(section, u"vertical=", style.vertical);
    readFlag(section, u"draggable=", style.draggable);
    readFlag(section, u"visible=", style.visible);
}

/// The macro name: after the first "@macro name=" up to the next CR; a
/// section without one names its style from its twelfth character on.
std::u16string_view macroName(std::u16string_view section) {
    static constexpr std::u16string_view kMacro = u"@macro name=";
    const size_t found = section.find(kMacro);
    const size_t start = found == npos ? kMacro.size() - 1 : found + kMacro.size();
    const size_t end = section.find(u'\r', start);
    return end == npos ? std::u16string_view() : section.substr(start, end - start);
}

} // namespace

std::u16string decodeTextset(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    return text;
}

int32_t textsetResolutionEntry(std::u16string_view text) {
    if (text.find(u"1024x768") != npos)
        return 2;
    if (text.find(u"800x600") != npos)
        return 1;
    if (text.find(u"640x480") != npos)
        return 0;
    return -1;
}

std::optional<std::u16string_view> attributeValue(std::u16string_view section,
                                                  std::u16string_view token) {
    const size_t found = section.find(token);
    if (found == npos)
        return std::nullopt;
    const size_t start = found + token.size();
    const size_t end = section.find_first_of(u" ]", start);
    if (end == npos)
        return std::nullopt;
    return section.substr(start, end - start);
}

bool readTextset(const uint8_t* data, size_t size, const std::string& path,
                 TextBoxDocument& document) {
    const std::u16string text = decodeTextset(data, size);
    const int32_t entry = textsetResolutionEntry(text);
    if (entry < 0)
        return false;
    document.chooseResolution(entry);
    document.textsetPath = path;
    document.styles.clear();
    // The first three ";" begin the header lines; the fourth the first style.
    size_t p = npos;
    for (int count = 0; count < 4; ++count) {
        p = text.find(u';', p == npos ? 0 : p + 1);
        if (p == npos)
            break;
    }
    document.working.setDefaults(document.resolution.width, document.resolution.height);
    // The text from the first section that is no style (its ";" included)
    // to the end is kept and written again after the styles.
    std::u16string tail;
    while (p != npos) {
        const size_t next = text.find(u';', p + 1);
        const size_t end = next == npos ? text.size() : next + 1;
        const std::u16string_view section(text.data() + p + 1, end - (p + 1));
        if (section.find(u"position") == npos) {
            tail = text.substr(p);
            break;
        }
        TextBoxStyle style = document.working;
        const size_t firstCr = section.find(u'\r');
        if (firstCr != npos)
            style.styleName = std::u16string(section.substr(0, firstCr));
        readAttributes(section, style);
        document.styles.setInFileOrder(std::u16string(macroName(section)), style);
        p = next;
    }
    document.tailText = std::move(tail);
    document.markSaved();
    return true;
}

bool readTextsetFile(const std::string& path, TextBoxDocument& document) {
    std::vector<uint8_t> bytes;
    return readWholeFile(path, bytes) && readTextset(bytes.data(), bytes.size(), path, document);
}

} // namespace quorvale
