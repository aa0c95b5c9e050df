/*
 * Builds the UTF-16 text of textset.ks from a TextBoxDocument and writes it out. buildTextset lays
 * down the header, the kept lead text, one macro per style with that style's kept lines between
 * its own, then "@return" and the kept tail. writeTextset turns that text into bytes, and
 * exportTextset writes them to the path settleTextsetPath fixes, marking the document saved only
 * after the write succeeds.
 */
#include "textset_writer.h"

#include "../common/little_endian.h"
#include "../common/safe_write.h"
#include "hex_text.h"

namespace quorvale {
namespace {

// The framing line that stands above and below the header's resolution line.
const std::u16string kSeparator =
    u";------------------------------------------------------------\r\n";

// Only widths 640, 800 and 1024 name a resolution; any other width gives an empty string, so the
// two separators then stand on consecutive lines.
std::u16string headerLine(int32_t width) {
    switch (width) {
    case 640:
        return u";640x480文字框设定文件\r\n";
    case 800:
        return u";800x600文字框设定文件\r\n";
    case 1024:
        return u";1024x768文字框设定文件\r\n";
    default:
        return std::u16string();
    }
}

/// Kept lines, and a line end after the last one when it has none.
void writeLines(std::u16string& out, const std::u16string& lines) {
    // Because `lines` is appended first, testing `out` tells whether the kept text itself ends
    // with a line end; empty kept text adds nothing, not even CR LF.
    out += lines;
    if (!lines.empty() && !endsWithLineEnd(out))
        out += u"\r\n";
}

/// A frame name as the tag holds it: on its one line.
std::u16string withoutLineBreaks(const std::u16string& text) {
    // Every CR and LF is dropped and the rest kept in order, e.g. "a\r\nb" becomes "ab".
    std::u16string result;
    for (char16_t c : text)
        if (c != u'\r' && c != u'\n')
            result += c;
    return result;
}

// The kept lines go back into the four slots between the style's own lines (name, macro, position
// tag, endmacro), where the reader took them from, so reading then writing keeps their places.
void writeStyle(std::u16string& out, const std::u16string& name, const TextBoxStyle& s,
                const StyleText& kept) {
    out += u";" + s.styleName + u"\r\n";
    writeLines(out, kept.afterName);
    out += u"@macro name=" + name + u"\r\n";
    writeLines(out, kept.afterMacro);
    out += u"[position layer=message" + decimal(s.layer) + u" ";
    // A page of 1 writes fore, -1 writes back, and any other value writes no page attribute at
    // all.
    if (s.page == 1)
        out += u"page=fore ";
    else if (s.page == -1)
        out += u"page=back ";
    out += u"left=" + decimal(s.left) + u" top=" + decimal(s.top) + u" width=" + decimal(s.width) +
           u" height=" + decimal(s.height) + u" ";
    if (s.writesFrame()) {
        out += u"frame=\"" + withoutLineBreaks(s.frame) + u"\" ";
        // The engine keys a frame only by a plain RGB value: six digits.
        if (s.hasFramekey())
            out += u"framekey=0x" + upperHex(s.framekey & 0xFFFFFFu, 6) + u" ";
    } else {
        // Without a frame the box is written as a colour fill with its opacity.
        out += u"color=0x" + upperHex(static_cast<uint32_t>(s.color), 6) + u" opacity=" +
               decimal(s.opacity) + u" ";
    }
    out += u"marginl=" + decimal(s.marginl) + u" margint=" + decimal(s.margint) + u" marginr=" +
           decimal(s.marginr) + u" marginb=" + decimal(s.marginb) + u" ";
    out += s.vertical ? u"vertical=true " : u"vertical=false ";
    out += s.draggable ? u"draggable=true " : u"draggable=false ";
    out += s.visible ? u"visible=true]\r\n" : u"visible=false]\r\n";
    writeLines(out, kept.afterPosition);
    out += u"@endmacro\r\n\r\n";
    writeLines(out, kept.afterEnd);
}

} // namespace

std::u16string buildTextset(const TextBoxDocument& document) {
    // The header: separator, resolution line, separator, then one blank line before the kept lead
    // text.
    std::u16string out = kSeparator + headerLine(document.headerWidth()) + kSeparator + u"\r\n";
    writeLines(out, document.styles.leadText);
    document.styles.forEachWithText(
        [&](const std::u16string& name, const TextBoxStyle& style, const StyleText& kept) {
            writeStyle(out, name, style, kept);
        });
    // tailText follows exactly as read, with no line end added after it.
    out += u"@return\r\n";
    out += document.tailText;
    return out;
}

std::vector<uint8_t> writeTextset(const TextBoxDocument& document) {
    return utf16leWithBom(buildTextset(document));
}

const std::string& settleTextsetPath(TextBoxDocument& document, const std::string& startDirectory) {
    // Only an empty path takes the start directory; once set, later exports keep this path even
    // when startDirectory differs.
    if (document.textsetPath.empty())
        document.textsetPath = startDirectory + "textset.ks";
    return document.textsetPath;
}

bool exportTextset(TextBoxDocument& document, const std::string& startDirectory) {
    const std::vector<uint8_t> bytes = writeTextset(document);
    if (!writeFileSafely(settleTextsetPath(document, startDirectory), bytes))
        return false;
    // Reached only after the whole file is written, so a failed write leaves the document's
    // unsaved state as it was.
    document.markSaved();
    return true;
}

} // namespace quorvale
