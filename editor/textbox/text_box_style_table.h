// TextBoxStyleTable: the text box styles by macro name, in name-table order
// (the order of the page's list and of the written file).
#pragma once

#include "../common/name_table.h"
#include "text_box_style.h"

#include <string>

namespace quorvale {

class TextBoxStyleTable {
public:
    /// Stores a copy of `style` under `name`: a new name goes to the front of
    /// its bucket, an existing one keeps its place.
    void set(const std::u16string& name, const TextBoxStyle& style) { styles_.put(name, style); }
    /// As set, but a new name goes to the back of its bucket, so that reading
    /// a file keeps the file's order.
    void setInFileOrder(const std::u16string& name, const TextBoxStyle& style) {
        styles_.putBack(name, style);
    }
    /// As set, but a new name goes to `place` in its bucket (NameTable::putAt).
    void setAt(const std::u16string& name, const TextBoxStyle& style, int64_t place) {
        styles_.putAt(name, style, place);
    }
    /// Where `name` stands in its bucket; -1 when no style has it.
    int64_t placeOf(const std::u16string& name) const { return styles_.placeOf(name); }
    const TextBoxStyle* find(const std::u16string& name) const { return styles_.find(name); }
    /// False when no style has the name.
    bool remove(const std::u16string& name) { return styles_.remove(name); }
    void clear() { styles_.clear(); }
    size_t count() const { return styles_.size(); }
    bool empty() const { return styles_.empty(); }

    /// Calls f(name, style) in table order.
    template <typename F> void forEach(F&& f) const { styles_.forEach(std::forward<F>(f)); }

    /// Whether some style holds texture `slot`.
    bool refersToSlot(int32_t slot) const;

private:
    NameTable<TextBoxStyle> styles_;
};

} // namespace quorvale
