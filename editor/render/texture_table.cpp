/*
 * Keeps up to kSlots textures as premultiplied ARGB QImages in a fixed array, where a null image
 * marks a free slot. load decodes a file and passes it to add, which applies the colour key,
 * converts the pixels and stores them in the lowest free slot. release and releaseAll reset slots
 * to null, and texture returns a pointer only for a filled slot.
 */
#include "texture_table.h"

#include "image/decoded_image.h"
#include "renderer.h"

namespace quorvale {

bool TextureTable::failNextConversion = false;

int TextureTable::load(const std::string& path, uint32_t colorKey, SourceInfo* info) {
    // Checking for a free slot before decoding means a full table never decodes a file it could
    // not store.
    if (!renderer_.hasDevice() || path.empty() || !hasFreeSlot())
        return -1;
    DecodedImage decoded;
    if (!decodeImageFile(path, decoded))
        return -1;
    return add(std::move(decoded), colorKey, info);
}

int TextureTable::add(DecodedImage decoded, uint32_t colorKey, SourceInfo* info) {
    if (!renderer_.hasDevice() || decoded.pixels.empty())
        return -1;
    int slot = 0;
    // The lowest free index is taken, so numbers freed by release are handed out again.
    while (slot < kSlots && !slots_[slot].isNull())
        ++slot;
    if (slot == kSlots)
        return -1;
    applyColorKey(decoded, colorKey);
    // 0xAARRGGBB words are QImage's ARGB32 layout: the decoded pixels are
    // wrapped as they are and copied once, premultiplied for drawing.
    const QImage image(reinterpret_cast<const uchar*>(decoded.pixels.data()), decoded.width,
                       decoded.height, decoded.width * 4, QImage::Format_ARGB32);
    QImage texture = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The seam resets itself, so it fails exactly one conversion and later loads behave normally.
    if (failNextConversion) {
        failNextConversion = false;
        texture = QImage();
    }
    if (texture.isNull())
        return -1; // no memory for the texture: the slot stays empty
    // The slot is filled only after a successful conversion, so a failed add leaves the table
    // unchanged.
    slots_[slot] = std::move(texture);
    if (info) {
        info->width = decoded.width;
        info->height = decoded.height;
    }
    return slot;
}

bool TextureTable::hasFreeSlot() const {
    for (const QImage& slot : slots_)
        if (slot.isNull())
            return true;
    return false;
}

void TextureTable::release(int slot) {
    if (slot >= 0 && slot < kSlots)
        slots_[slot] = QImage();
}

void TextureTable::releaseAll() {
    for (QImage& slot : slots_)
        slot = QImage();
}

const QImage* TextureTable::texture(int slot) const {
    if (slot < 0 || slot >= kSlots || slots_[slot].isNull())
        return nullptr;
    return &slots_[slot];
}

int TextureTable::usedSlots() const {
    int used = 0;
    for (const QImage& slot : slots_)
        used += slot.isNull() ? 0 : 1;
    return used;
}

} // namespace quorvale
