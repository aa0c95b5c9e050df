// CardLayout: what the author types beside the card (the eight layout
// values, grid mode and ordered fill), the character chosen, and the rules
// that turn them into rectangles. Kept apart from the card: only
// "添加/修改" and "删除" write rectangles.
#pragma once

#include "char_card.h"

#include <cstdint>
#include <vector>

namespace quorvale {

/// The eight layout values, in box order (1024 to 1031).
enum class LayoutValue {
    OriginX,
    OriginY,
    SymbolWidth,
    SymbolHeight,
    HSpacing,
    VSpacing,
    SymbolsPerRow,
    RowCount,
};

/// One character's new rectangle.
struct RectWrite {
    int32_t index = 0;
    CharRect rect;
    bool operator==(const RectWrite& o) const { return index == o.index && rect == o.rect; }
};
using RectWrites = std::vector<RectWrite>;

class CardLayout {
public:
    bool gridMode = false;
    bool orderedFill = false;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t symbolWidth = 0;
    int32_t symbolHeight = 0;
    int32_t hSpacing = 0;
    int32_t vSpacing = 0;
    int32_t symbolsPerRow = 0;
    int32_t rowCount = 0;
    int32_t selectedIndex = 0;
    /// The layout values are the ones last written into the rectangles.
    bool applied = false;

    void setGridMode(bool on) { gridMode = on; }
    void setOrderedFill(bool on) { orderedFill = on; }
    /// Stores one layout value and updates `applied` against the selected
    /// character's rectangle on `card`.
    void setLayoutValue(LayoutValue which, int32_t value, const CharCard& card);
    int32_t layoutValue(LayoutValue which) const;
    /// Selects a character; in single mode its rectangle on `card` becomes
    /// the first four layout values.
    void select(int32_t index, const CharCard& card);
    /// The rectangle of grid cell `n` (row by row from the top-left). Sums
    /// too large for 32 bits wrap around.
    CharRect cellRect(int32_t n) const;

    bool operator==(const CardLayout& o) const;
    bool operator!=(const CardLayout& o) const { return !(*this == o); }

private:
    int32_t& value(LayoutValue which);
};

/// "添加/修改": the rectangles the layout writes by its mode (the selected
/// character, or all 95 by ordered fill); `cellNumber` is the typed cell,
/// used in grid mode without ordered fill. Nothing without an image;
/// otherwise the layout counts as applied, even when a cell outside the
/// grid writes nothing.
RectWrites addOrModify(CardLayout& layout, const CharCard& card, int64_t cellNumber);
/// "删除": the selected character loses its rectangle. Nothing without an image.
RectWrites clearSelected(const CardLayout& layout, const CharCard& card);
/// Whether writing `writes` would change a rectangle of `card`.
bool changesCard(const CharCard& card, const RectWrites& writes);
/// Writes the rectangles into the card, in order.
void writeRects(CharCard& card, const RectWrites& writes);

} // namespace quorvale
