// TextBoxStyleTable: the text box styles by macro name, in name-table order
// (the order of the page's list and of the written file), with the text of
// the file read that stands around each style's own lines.
#pragma once

#include "../common/name_table.h"
#include "text_box_style.h"

#include <string>
#include <string_view>

namespace quorvale {

/// Whether `text` ends with a line end: CR, or CR LF. (Lines of textset.ks
/// end at CR; an LF alone is part of its line.)
bool endsWithLineEnd(std::u16string_view text);
/// Appends `lines` to `text` as lines of their own: a CR LF comes first when
/// `text` has a last line without an end and `lines` is not empty.
void appendLines(std::u16string& text, std::u16string_view lines);

/// The lines of a style's section of textset.ks that are not the style's
/// own (its ";" name line, "@macro name=", the position tag, "@endmacro"),
/// each piece whole lines as read (CR or CR LF ends included), written back
/// in the same place around the style's own lines.
struct StyleText {
    std::u16string afterName;     ///< between the name line and "@macro"
    std::u16string afterMacro;    ///< in the macro, before the position tag
    std::u16string afterPosition; ///< in the macro, after the position tag
    /// After "@endmacro" and the empty line that follows it, up to the next
    /// style.
    std::u16string afterEnd;

    bool operator==(const StyleText& o) const {
        return afterName == o.afterName && afterMacro == o.afterMacro &&
               afterPosition == o.afterPosition && afterEnd == o.afterEnd;
    }
};

class TextBoxStyleTable {
public:
    /// The text of the file read between its header and the first style,
    /// written back in that place.
    std::u16string leadText;

    /// Stores a copy of `style` under `name`: a new name goes to the front of
    /// its bucket, an existing one keeps its place and its text.
    void set(const std::u16string& name, const TextBoxStyle& style);
    /// For reading a file: a new name goes to the back of its bucket, so that
    /// the table keeps the file's order, with `text` around it. A name read
    /// again takes the later definition, as the game does: its style, and the
    /// text around and in its macro; the text that stood outside the earlier
    /// macro (afterName, afterEnd) comes first in afterEnd, before the later
    /// one's.
    void setInFileOrder(const std::u16string& name, const TextBoxStyle& style, StyleText text);
    const TextBoxStyle* find(const std::u16string& name) const;
    /// The text around the style `name`; nullptr when there is none.
    const StyleText* textOf(const std::u16string& name) const;
    StyleText* textOf(const std::u16string& name);
    /// Deletes the style `name` with the text in its macro. The text that
    /// stood outside the macro (afterName, afterEnd) is kept: it joins the end
    /// of the text after the style before it in table order, or leadText when
    /// it was the first. False when there is no such style.
    bool remove(const std::u16string& name);
    /// No styles, no text.
    void clear();
    size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    /// Calls f(name, style) in table order.
    template <typename F> void forEach(F&& f) const {
        entries_.forEach(
            [&](const std::u16string& name, const Entry& entry) { f(name, entry.style); });
    }
    /// Calls f(name, style, text) in table order.
    template <typename F> void forEachWithText(F&& f) const {
        entries_.forEach([&](const std::u16string& name, const Entry& entry) {
            f(name, entry.style, entry.text);
        });
    }

    /// Whether some style holds texture `slot`.
    bool refersToSlot(int32_t slot) const;

private:
    struct Entry {
        TextBoxStyle style;
        StyleText text;
    };
    NameTable<Entry> entries_;
};

} // namespace quorvale
