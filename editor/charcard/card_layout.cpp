/*
 * Keeps the typed layout values and turns them into rectangle writes. setLayoutValue stores a
 * value and updates `applied`: in grid mode any edit clears it, and in single mode the changed
 * value is compared with the selected rectangle. select loads the chosen rectangle into the first
 * four values. addOrModify and clearSelected only build RectWrites lists; changesCard compares
 * such a list with the card and writeRects writes it. Sums go through wrap, so very large values
 * wrap around instead of overflowing.
 */
#include "card_layout.h"

namespace quorvale {
namespace {

/// 32-bit two's complement arithmetic that wraps instead of overflowing.
int32_t wrap(int64_t value) {
    // The unsigned cast keeps the low 32 bits, which are then read as signed: 2147483647 + 1 comes
    // out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

// Maps each LayoutValue to its field so that one switch serves both reading and writing; any value
// outside the enum falls through the default to rowCount.
int32_t& CardLayout::value(LayoutValue which) {
    switch (which) {
    case LayoutValue::OriginX:
        return originX;
    case LayoutValue::OriginY:
        return originY;
    case LayoutValue::SymbolWidth:
        return symbolWidth;
    case LayoutValue::SymbolHeight:
        return symbolHeight;
    case LayoutValue::HSpacing:
        return hSpacing;
    case LayoutValue::VSpacing:
        return vSpacing;
    case LayoutValue::SymbolsPerRow:
        return symbolsPerRow;
    case LayoutValue::RowCount:
    default:
        return rowCount;
    }
}

int32_t CardLayout::layoutValue(LayoutValue which) const {
    // The non-const mapping is reused here only to read the field.
    return const_cast<CardLayout*>(this)->value(which);
}

void CardLayout::setLayoutValue(LayoutValue which, int32_t newValue, const CharCard& card) {
    value(which) = newValue;
    // In grid mode any edit means the grid differs from what was last written, so the drawing
    // turns red until the next 添加/修改.
    if (gridMode) {
        applied = false;
        return;
    }
    // Single mode: compare only the value just changed with the selected rectangle.
    const CharRect& r = card.rects[selectedIndex];
    switch (which) {
    case LayoutValue::OriginX:
        applied = originX == r.left;
        break;
    case LayoutValue::OriginY:
        applied = originY == r.top;
        break;
    case LayoutValue::SymbolWidth:
        // Width is checked as originX + symbolWidth against right: with origin 10 and width 8,
        // applied needs right to be 18.
        applied = wrap(int64_t{originX} + symbolWidth) == r.right;
        break;
    case LayoutValue::SymbolHeight:
        applied = wrap(int64_t{originY} + symbolHeight) == r.bottom;
        break;
    // Spacing, cells per row and row count play no part in single mode, so they leave applied as
    // it is.
    default:
        break;
    }
}

void CardLayout::select(int32_t index, const CharCard& card) {
    // An index outside 0 to 94, such as -1 from a cleared list, leaves the selection unchanged.
    if (index < 0 || index >= CharCard::kCharacters)
        return;
    selectedIndex = index;
    // In grid mode the boxes keep the grid values and only the selection moves.
    if (gridMode)
        return;
    // Width and height are stored as differences, so each comparison in setLayoutValue matches and
    // applied ends true: left 10 and right 18 give width 8, and 10 + 8 = 18.
    const CharRect r = card.rects[index];
    setLayoutValue(LayoutValue::OriginX, r.left, card);
    setLayoutValue(LayoutValue::OriginY, r.top, card);
    setLayoutValue(LayoutValue::SymbolWidth, wrap(int64_t{r.right} - r.left), card);
    setLayoutValue(LayoutValue::SymbolHeight, wrap(int64_t{r.bottom} - r.top), card);
}

CharRect CardLayout::cellRect(int32_t n) const {
    // With no cells per row the division below would be by zero, so an empty rectangle is
    // returned.
    if (symbolsPerRow == 0)
        return CharRect{};
    // Cell n is at column n mod symbolsPerRow and row n / symbolsPerRow: with 16 per row, cell 20
    // is column 4 of row 1, and its left is originX + 4 × (symbolWidth + hSpacing).
    const int64_t column = int64_t{n} % symbolsPerRow;
    const int64_t row = int64_t{n} / symbolsPerRow;
    CharRect r;
    r.left = wrap(originX + column * (int64_t{symbolWidth} + hSpacing));
    r.top = wrap(originY + row * (int64_t{symbolHeight} + vSpacing));
    // Right and bottom are measured from the wrapped left and top, so the rectangle keeps its size
    // even when its position wraps.
    r.right = wrap(int64_t{r.left} + symbolWidth);
    r.bottom = wrap(int64_t{r.top} + symbolHeight);
    return r;
}

bool CardLayout::operator==(const CardLayout& o) const {
    // Every field counts, including the selection and applied, so two layouts that differ only in
    // applied are unequal.
    return gridMode == o.gridMode && orderedFill == o.orderedFill && originX == o.originX &&
           originY == o.originY && symbolWidth == o.symbolWidth && symbolHeight == o.symbolHeight &&
           hSpacing == o.hSpacing && vSpacing == o.vSpacing && symbolsPerRow == o.symbolsPerRow &&
           rowCount == o.rowCount && selectedIndex == o.selectedIndex && applied == o.applied;
}

RectWrites addOrModify(CardLayout& layout, const CharCard& card, int64_t cellNumber) {
    // Without a loaded image nothing is written and applied is left as it was.
    if (!card.hasImage())
        return {};
    const CardLayout& l = layout;
    RectWrites writes;
    if (!l.gridMode) {
        writes.push_back({l.selectedIndex,
                          CharRect{l.originX, l.originY, wrap(int64_t{l.originX} + l.symbolWidth),
                                   wrap(int64_t{l.originY} + l.symbolHeight)}});
    } else if (l.orderedFill) {
        // Without cells in a row there is no grid to fill: nothing changes.
        if (l.symbolsPerRow != 0)
            for (int32_t i = 0; i < CharCard::kCharacters; ++i)
                writes.push_back({i, l.cellRect(i)});
    } else if (cellNumber >= 0 && cellNumber < int64_t{l.symbolsPerRow} * l.rowCount) {
        // Cells count from 0: in a grid of 4 per row and 3 rows, cells 0 to 11 write a rectangle
        // and cell 12 writes nothing.
        writes.push_back({l.selectedIndex, l.cellRect(static_cast<int32_t>(cellNumber))});
    }
    // This is set even when the list is empty.
    layout.applied = true;
    return writes;
}

RectWrites clearSelected(const CardLayout& layout, const CharCard& card) {
    if (!card.hasImage())
        return {};
    // Clearing writes an all-zero rectangle, which isSet reports as unset because its right is 0.
    return {{layout.selectedIndex, CharRect{}}};
}

bool changesCard(const CharCard& card, const RectWrites& writes) {
    // Stops at the first rectangle that differs; an empty list never changes the card.
    for (const RectWrite& w : writes)
        if (card.rects[w.index] != w.rect)
            return true;
    return false;
}

void writeRects(CharCard& card, const RectWrites& writes) {
    // Writes are made in list order, so if an index appears twice the later write wins.
    for (const RectWrite& w : writes)
        card.rects[w.index] = w.rect;
}

} // namespace quorvale
