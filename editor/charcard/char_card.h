// CharCard: the document of the character card page. A card image of
// glyphs and the rectangle of each of the 95 printable ASCII characters on
// it: what the ".acd" project keeps and the ".kad" dictionary exports.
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
    bool operator!=(const CharRect& o) const { return !(*this == o); }
};

class CharCard {
public:
    static constexpr int kCharacters = 95; ///< codes 32 to 126

    std::string imagePath; ///< UTF-8; empty without an image
    /// The image itself could be read: only then is anything written
    /// beside it.
    bool imageLoaded = false;
    std::array<CharRect, kCharacters> rects{};
    /// The ".acd" read with the image, when it was damaged: kept before the
    /// first save over it.
    DamagedFile projectFile;

    /// A new image at `path` (read or not): no rectangles yet.
    void startImage(const std::string& path, bool loaded);
    bool isSet(int32_t index) const { return rects[index].right != 0; }
    bool hasImage() const { return imageLoaded; }
};

} // namespace quorvale
