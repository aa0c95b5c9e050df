#include "textset_reader.h"

#include "../common/safe_write.h"
#include "hex_text.h"

#include <algorithm>
#include <utility>
#include <vector>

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

/// The macro name in a style's own lines: after the first "@macro name="
/// up to the next CR; without one, the style is named from the twelfth
/// character of its own lines on.
std::u16string_view macroName(std::u16string_view section) {
    static constexpr std::u16string_view kMacro = u"@macro name=";
    const size_t found = section.find(kMacro);
    const size_t start = found == npos ? kMacro.size() - 1 : found + kMacro.size();
    const size_t end = section.find(u'\r', start);
    return end == npos ? std::u16string_view() : section.substr(start, end - start);
}

/// The end of the line that starts at `from`: past its CR and an LF right
/// after it, or the end of the text. Lines of textset.ks end at CR, as its
/// names do; an LF alone is part of its line.
size_t lineEnd(std::u16string_view text, size_t from) {
    const size_t cr = text.find(u'\r', from);
    if (cr == npos)
        return text.size();
    return cr + 1 < text.size() && text[cr + 1] == u'\n' ? cr + 2 : cr + 1;
}

/// A line without its end.
std::u16string_view lineText(std::u16string_view line) {
    if (!line.empty() && line.back() == u'\n' && line.size() > 1 && line[line.size() - 2] == u'\r')
        line.remove_suffix(2);
    else if (!line.empty() && line.back() == u'\r')
        line.remove_suffix(1);
    return line;
}

/// A line's text without the blanks and tabs at either end.
std::u16string_view trimmed(std::u16string_view line) {
    line = lineText(line);
    const size_t first = line.find_first_not_of(u" \t");
    if (first == npos)
        return {};
    return line.substr(first, line.find_last_not_of(u" \t") - first + 1);
}

/// The tag `name` ("[name" or "@name"), alone or followed by a blank, a tab
/// or "]", at the start of a line.
bool startsWithTag(std::u16string_view line, std::u16string_view name) {
    const std::u16string_view text = trimmed(line);
    if (text.size() < name.size() + 1 || (text[0] != u'[' && text[0] != u'@') ||
        text.substr(1, name.size()) != name)
        return false;
    const size_t after = name.size() + 1;
    return after == text.size() || text[after] == u' ' || text[after] == u'\t' ||
           text[after] == u']';
}

/// The final "@return" the writer writes after the styles: the line
/// "@return" ending in CR LF or ending the text it is in.
bool isReturnLine(std::u16string_view line) {
    return line == u"@return\r\n" || line == u"@return";
}

/// The position of the first line at or after `from` in `text` that is a
/// return line, or npos.
size_t findReturnLine(std::u16string_view text, size_t from = 0) {
    for (size_t at = from; at < text.size();) {
        const size_t end = lineEnd(text, at);
        if (isReturnLine(text.substr(at, end - at)))
            return at;
        at = end;
    }
    return npos;
}

/// Drops one empty line (the one the writer puts after "@endmacro" and
/// after the header) from the start of `text`.
std::u16string_view withoutEmptyLine(std::u16string_view text) {
    const size_t end = lineEnd(text, 0);
    return end > 0 && lineText(text.substr(0, end)).empty() ? text.substr(end) : text;
}

/// A style's section sorted into the style's own lines and the rest.
struct SortedSection {
    std::u16string own; ///< the own lines, in file order, ends included
    StyleText kept;     ///< the rest, by its place among the own lines
};

/// Sorts the lines of a style's section (from its ";" up to the next) into
/// the style's own lines, which the writer writes anew, and the rest, kept
/// in their places. The first line is the name line; the other own lines
/// come in this order, each found only after the ones before it, a missing
/// one passed over: the first line that begins (after blanks and tabs) with
/// "@macro name=", the first "[position" (or "@position") tag that begins a
/// line, the first "@endmacro" (or "[endmacro]") line, then one empty line.
SortedSection sortSection(std::u16string_view section) {
    SortedSection sorted;
    enum Step { Macro, Position, End, Empty, Done } step = Macro;
    std::u16string* piece = &sorted.kept.afterName;
    const size_t nameEnd = lineEnd(section, 0);
    sorted.own = section.substr(0, nameEnd);
    for (size_t at = nameEnd; at < section.size();) {
        const size_t end = lineEnd(section, at);
        const std::u16string_view line = section.substr(at, end - at);
        at = end;
        if (step == Empty) {
            step = Done;
            if (lineText(line).empty())
                continue;
        }
        if (step == Macro && trimmed(line).substr(0, 12) == u"@macro name=") {
            step = Position;
            piece = &sorted.kept.afterMacro;
        } else if (step <= Position && startsWithTag(line, u"position")) {
            step = End;
            piece = &sorted.kept.afterPosition;
        } else if (step <= End &&
                   (trimmed(line) == u"@endmacro" || trimmed(line) == u"[endmacro]")) {
            step = Empty;
            piece = &sorted.kept.afterEnd;
        } else {
            *piece += line;
            continue;
        }
        sorted.own += line;
    }
    return sorted;
}

/// The header: the lines that hold the first three ";" (fewer when the
/// text has fewer). Returns where the line holding the last of them ends
/// (0 without any), and adds the other lines before that point, which hold
/// no ";", to `kept`. A byte-order mark at the start is not kept.
size_t readHeader(std::u16string_view text, std::u16string& kept) {
    size_t third = npos;
    for (int count = 0; count < 3; ++count) {
        const size_t next = text.find(u';', third == npos ? 0 : third + 1);
        if (next == npos)
            break;
        third = next;
    }
    if (third == npos)
        return 0;
    const size_t headerEnd = lineEnd(text, third);
    for (size_t at = !text.empty() && text[0] == u'\uFEFF' ? 1 : 0; at < headerEnd;) {
        const size_t end = lineEnd(text, at);
        const std::u16string_view line = text.substr(at, end - at);
        if (line.find(u';') == npos)
            kept += line;
        at = end;
    }
    return headerEnd;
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
    const size_t end = section.find_first_of(u" ]\r\n", start);
    return section.substr(start, (end == npos ? section.size() : end) - start);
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
    std::u16string lead;
    const size_t headerEnd = readHeader(text, lead);
    size_t p = npos;
    for (int count = 0; count < 4; ++count) {
        p = text.find(u';', p == npos ? 0 : p + 1);
        if (p == npos)
            break;
    }
    // The text between the header and the first section, less the empty
    // line the writer puts there.
    const size_t leadStart = std::max<size_t>(headerEnd, !text.empty() && text[0] == u'\uFEFF');
    const size_t leadEnd = p == npos ? text.size() : p;
    if (leadStart < leadEnd)
        lead += withoutEmptyLine(std::u16string_view(text).substr(leadStart, leadEnd - leadStart));
    document.working.setDefaults(document.resolution.width, document.resolution.height);
    // The style sections, each from its ";" up to the next ";" or the end;
    // from the first section that is no style (its ";" included) to the end,
    // the text is kept and written again after the styles.
    std::vector<std::pair<size_t, size_t>> sections;
    std::u16string tail;
    while (p != npos) {
        const size_t next = text.find(u';', p + 1);
        const size_t end = next == npos ? text.size() : next;
        if (std::u16string_view(text).substr(p, end - p).find(u"position") == npos) {
            tail = text.substr(p);
            break;
        }
        sections.emplace_back(p, end);
        p = next;
    }
    // The text after the final "@return" (which the writer writes itself)
    // comes before the tail: it follows the last style, or, without styles,
    // the header.
    std::u16string beforeTail;
    if (sections.empty()) {
        const size_t at = findReturnLine(lead);
        if (at != npos) {
            beforeTail = lead.substr(lineEnd(lead, at));
            lead.resize(at);
        }
    }
    for (size_t k = 0; k < sections.size(); ++k) {
        // The section, its first line the name line.
        std::u16string_view section = std::u16string_view(text).substr(
            sections[k].first, sections[k].second - sections[k].first);
        SortedSection sorted = sortSection(section);
        StyleText& kept = sorted.kept;
        if (k + 1 == sections.size()) {
            // What follows the last style's final "@return" joins the tail.
            const size_t at = findReturnLine(kept.afterEnd);
            if (at != npos) {
                beforeTail = kept.afterEnd.substr(lineEnd(kept.afterEnd, at));
                kept.afterEnd.resize(at);
            }
        }
        section.remove_prefix(1); // the ";"
        TextBoxStyle style = document.working;
        const size_t firstCr = section.find(u'\r');
        if (firstCr != npos)
            style.styleName = std::u16string(section.substr(0, firstCr));
        // The name and the attributes of the style's own lines: the text kept
        // around them is the file's, not the style's.
        const std::u16string_view own = std::u16string_view(sorted.own).substr(1);
        readAttributes(own, style);
        document.styles.setInFileOrder(std::u16string(macroName(own)), style,
                                       std::move(sorted.kept));
    }
    document.styles.leadText = std::move(lead);
    document.tailText = beforeTail + tail;
    document.markSaved();
    return true;
}

bool readTextsetFile(const std::string& path, TextBoxDocument& document, TextsetProblem* problem) {
    std::vector<uint8_t> bytes;
    TextsetProblem found = TextsetProblem::None;
    if (!readWholeFile(path, bytes))
        found = TextsetProblem::CannotOpen;
    else if (!readTextset(bytes.data(), bytes.size(), path, document))
        found = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE
                    ? TextsetProblem::NoResolution
                    : TextsetProblem::NotUtf16;
    if (problem)
        *problem = found;
    return found == TextsetProblem::None;
}

} // namespace quorvale
