#include "char_card.h"

namespace quorvale {
namespace {

/// 32-bit two's complement arithmetic that wraps instead of overflowing.
int32_t wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

void CharCard::reset() {
    *this = CharCard();
}

void CharCard::startImage(const std::string& path, int32_t slot, int32_t width, int32_t height) {
    reset();
    imagePath = path;
    imageSlot = slot;
    imageWidth = width;
    imageHeight = height;
}

int32_t& CharCard::value(LayoutValue which) {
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

int32_t CharCard::layoutValue(LayoutValue which) const {
    return const_cast<CharCard*>(this)->value(which);
}

void CharCard::setLayoutValue(LayoutValue which, int32_t newValue) {
    value(which) = newValue;
    if (gridMode) {
        applied = false;
        return;
    }
    // Single mode: compare only the value just changed with the selected rectangle.
    const CharRect& r = rects[selectedIndex];
    switch (which) {
    case LayoutValue::OriginX:
        applied = originX == r.left;
        break;
    case LayoutValue::OriginY:
        applied = originY == r.top;
        break;
    case LayoutValue::SymbolWidth:
        applied = wrap(int64_t{originX} + symbolWidth) == r.right;
        break;
    case LayoutValue::SymbolHeight:
        applied = wrap(int64_t{originY} + symbolHeight) == r.bottom;
        break;
    default:
        break;
    }
}

void CharCard::select(int32_t index) {
    if (index < 0 || index >= kCharacters)
        return;
    selectedIndex = index;
    if (gridMode)
        return;
    const CharRect r = rects[index];
    setLayoutValue(LayoutValue::OriginX, r.left);
    setLayoutValue(LayoutValue::OriginY, r.top);
    setLayoutValue(LayoutValue::SymbolWidth, wrap(int64_t{r.right} - r.left));
    setLayoutValue(LayoutValue::SymbolHeight, wrap(int64_t{r.bottom} - r.top));
}

CharRect CharCard::cellRect(int32_t n) const {
    if (symbolsPerRow == 0)
        return CharRect{};
    const int64_t column = int64_t{n} % symbolsPerRow;
    const int64_t row = int64_t{n} / symbolsPerRow;
    CharRect r;
    r.left = wrap(originX + column * (int64_t{symbolWidth} + hSpacing));
    r.top = wrap(originY + row * (int64_t{symbolHeight} + vSpacing));
    r.right = wrap(int64_t{r.left} + symbolWidth);
    r.bottom = wrap(int64_t{r.top} + symbolHeight);
    return r;
}

void CharCard::addOrModify(int64_t cellNumber) {
    if (!hasImage())
        return;
    if (!gridMode) {
        rects[selectedIndex] = CharRect{originX, originY, wrap(int64_t{originX} + symbolWidth),
                                        wrap(int64_t{originY} + symbolHeight)};
    } else if (orderedFill) {
        // Without cells in a row there is no grid to fill: nothing changes.
        if (symbolsPerRow != 0)
            for (int32_t i = 0; i < kCharacters; ++i)
                rects[i] = cellRect(i);
    } else if (cellNumber >= 0 && cellNumber < int64_t{symbolsPerRow} * rowCount) {
        rects[selectedIndex] = cellRect(static_cast<int32_t>(cellNumber));
    }
    applied = true;
}

void CharCard::clearSelected() {
    if (hasImage())
        rects[selectedIndex] = CharRect{};
}

} // namespace quorvale
