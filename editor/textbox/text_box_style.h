// TextBoxStyle: one look of a message layer, the values of one "position"
// tag that a macro of textset.ks applies.
#pragma once

#include <cstdint>
#include <string>

namespace quorvale {

struct TextBoxStyle {
    int32_t layer = 0; ///< N of the message layer "message" N
    int32_t page = 0;  ///< 1 fore, -1 back, 0 not given
    int32_t left = 0;  ///< game-screen pixels
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::u16string frame;   ///< frame image file name, without a folder
    int32_t frameSlot = -1; ///< texture of the frame image loaded on the page; -1 none
    uint32_t framekey = 0;  ///< 0 no key; else 0xFF000000 plus the transparent RGB
    int32_t color = 0;      ///< RGB of the layer when it has no frame image
    int32_t opacity = 128;  ///< 255 opaque; not clamped
    int32_t marginl = 8;
    int32_t margint = 8;
    int32_t marginr = 8;
    int32_t marginb = 8;
    bool vertical = false;
    bool draggable = false;
    bool visible = true;
    std::u16string styleName; ///< the author's description
    /// Read from a file that gave the style a frame image: it is written
    /// with its frame even when the image is not loaded on the page.
    bool fileFrame = false;

    /// Every field to its default; width and height are the resolution's.
    void setDefaults(int32_t resolutionWidth, int32_t resolutionHeight);
    /// No frame image, and no frame from a file: a colour layer.
    void clearFrame() {
        frameSlot = -1;
        fileFrame = false;
    }
    /// Whether the writer gives this style a frame rather than a colour.
    bool writesFrame() const { return frameSlot >= 0 || fileFrame; }
    /// Whether the frame key is set (its top byte is FF).
    bool hasFramekey() const { return framekey >= 0xFF000000u; }

    bool operator==(const TextBoxStyle& o) const;
    bool operator!=(const TextBoxStyle& o) const { return !(*this == o); }
};

} // namespace quorvale
