// The renderer's 2048 texture slots: images loaded from files, named by
// slot number; -1 means no texture everywhere in the editor.
#pragma once

#include "image/decoded_image.h"

#include <QImage>

#include <array>
#include <string>

namespace quorvale {

class Renderer;

class TextureTable {
public:
    static constexpr int kSlots = 2048;

    /// The image's own size, as read from the file.
    struct SourceInfo {
        int width = 0;
        int height = 0;
    };

    explicit TextureTable(Renderer& renderer) : renderer_(renderer) {}

    /// Decodes the file at `path` (format found from its bytes) into the
    /// first free slot, with the colour key rule (0: none; otherwise pixels
    /// equal to the key become transparent black). -1 without a device, for
    /// an empty path, an unreadable or undecodable file, an image that could
    /// not be converted into a texture (no memory), or a full table.
    int load(const std::string& path, uint32_t colorKey, SourceInfo* info = nullptr);
    /// The same for an image decoded already (the key is applied to it).
    int add(DecodedImage decoded, uint32_t colorKey, SourceInfo* info = nullptr);
    /// Whether load or add could take another image now.
    bool hasFreeSlot() const;
    /// Empties `slot`; -1, numbers outside 0..2047 and empty slots are ignored.
    void release(int slot);
    void releaseAll();

    /// The texture of `slot`, or nullptr. Premultiplied ARGB.
    const QImage* texture(int slot) const;
    int usedSlots() const;

    /// Test seam: makes the next conversion into the texture format give no
    /// image, as it does when memory runs out.
    static bool failNextConversion;

private:
    Renderer& renderer_;
    std::array<QImage, kSlots> slots_;
};

} // namespace quorvale
