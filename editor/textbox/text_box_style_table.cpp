/*
 * Stores text box styles by name with the file text around each, and joins text pieces so they
 * stay whole lines. setInFileOrder keeps file order while reading, set serves edits, and remove
 * passes a style's outside text to the style before it or to leadText.
 */
#include "text_box_style_table.h"

#include <utility>

namespace quorvale {

// An LF counts only after a CR: "a\r" and "a\r\n" end a line, while "a\n" and empty text do not.
bool endsWithLineEnd(std::u16string_view text) {
    return !text.empty() && (text.back() == u'\r' || (text.back() == u'\n' && text.size() > 1 &&
                                                      text[text.size() - 2] == u'\r'));
}

void appendLines(std::u16string& text, std::u16string_view lines) {
    if (lines.empty())
        return;
    // Empty text takes the lines as they are, with no separator before them.
    if (!text.empty() && !endsWithLineEnd(text))
        text += u"\r\n";
    text += lines;
}

void TextBoxStyleTable::set(const std::u16string& name, const TextBoxStyle& style) {
    if (Entry* entry = entries_.find(name))
        entry->style = style;
    else
        entries_.put(name, Entry{style, StyleText{}});
}

void TextBoxStyleTable::setInFileOrder(const std::u16string& name, const TextBoxStyle& style,
                                       StyleText text) {
    if (Entry* entry = entries_.find(name)) {
        // For a repeated name, afterEnd becomes the earlier afterName, then the earlier afterEnd,
        // then the new one, and the earlier macro's inner text is dropped; "x\r", "y" and "z\r\n"
        // give "x\ry\r\nz\r\n".
        std::u16string outside = entry->text.afterName;
        appendLines(outside, entry->text.afterEnd);
        appendLines(outside, text.afterEnd);
        text.afterEnd = std::move(outside);
        *entry = Entry{style, std::move(text)};
    } else {
        entries_.putBack(name, Entry{style, std::move(text)});
    }
}

const TextBoxStyle* TextBoxStyleTable::find(const std::u16string& name) const {
    const Entry* entry = entries_.find(name);
    return entry ? &entry->style : nullptr;
}

const StyleText* TextBoxStyleTable::textOf(const std::u16string& name) const {
    const Entry* entry = entries_.find(name);
    return entry ? &entry->text : nullptr;
}

StyleText* TextBoxStyleTable::textOf(const std::u16string& name) {
    Entry* entry = entries_.find(name);
    return entry ? &entry->text : nullptr;
}

bool TextBoxStyleTable::remove(const std::u16string& name) {
    const Entry* removed = entries_.find(name);
    if (!removed)
        return false;
    std::u16string outside = removed->text.afterName;
    appendLines(outside, removed->text.afterEnd);
    // The style before it in table order, if any.
    const std::u16string* before = nullptr;
    const std::u16string* last = nullptr;
    entries_.forEach([&](const std::u16string& each, const Entry&) {
        if (each == name)
            before = last;
        last = &each;
    });
    if (before)
        appendLines(entries_.find(*before)->text.afterEnd, outside);
    else
        appendLines(leadText, outside);
    // The entry goes only after its text has been copied out and joined elsewhere.
    entries_.remove(name);
    return true;
}

void TextBoxStyleTable::clear() {
    entries_.clear();
    leadText.clear();
}

bool TextBoxStyleTable::refersToSlot(int32_t slot) const {
    bool found = false;
    // There is no early exit, and a slot of -1 matches any style without a loaded frame.
    forEach([&](const std::u16string&, const TextBoxStyle& style) {
        found = found || style.frameSlot == slot;
    });
    return found;
}

} // namespace quorvale
