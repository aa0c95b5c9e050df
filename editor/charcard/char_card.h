// CharCard: a card image of glyphs and the rectangle of each of the 95
// printable ASCII characters on it, with the layout values the author types
// and the rules that turn grid cells into rectangles.
#pragma once

#include "../common/damaged_file.h"

#include <array>
#include <cstdint>
#include <string>

namespace quorvale {

/// A character's rectangle in image pixels; set when `right` is not 0.
struct CharRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const CharRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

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

class CharCard {
public:
    static constexpr int kCharacters = 95; ///< codes 32 to 126

    std::string imagePath; ///< UTF-8; empty without an image
    int32_t imageSlot = -1;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    std::array<CharRect, kCharacters> rects{};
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
    /// The ".acd" read with the image, when it was damaged: kept before the
    /// first save over it.
    DamagedFile projectFile;

    /// The state of a new page.
    void reset();
    /// A new image: its path, slot and size; everything else cleared.
    void startImage(const std::string& path, int32_t slot, int32_t width, int32_t height);
    void setGridMode(bool on) { gridMode = on; }
    void setOrderedFill(bool on) { orderedFill = on; }
    /// Stores one layout value and updates `applied`.
    void setLayoutValue(LayoutValue which, int32_t value);
    int32_t layoutValue(LayoutValue which) const;
    /// Selects a character; in single mode its rectangle becomes the first
    /// four layout values.
    void select(int32_t index);
    /// The rectangle of grid cell `n` (row by row from the top-left). Sums
    /// too large for 32 bits wrap around.
    CharRect cellRect(int32_t n) const;
    /// Writes rectangles from the layout values by the mode; `cellNumber`
    /// is the typed cell, used in grid mode without ordered fill. Nothing
    /// without an image.
    void addOrModify(int64_t cellNumber);
    /// The selected character loses its rectangle. Nothing without an image.
    void clearSelected();
    bool isSet(int32_t index) const { return rects[index].right != 0; }
    bool hasImage() const { return imageSlot != -1; }

private:
    int32_t& value(LayoutValue which);
};

} // namespace quorvale
