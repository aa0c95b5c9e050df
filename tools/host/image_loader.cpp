/*
 * Two loaders answer the engine's openImage. The folder loader reads a PNG from disk, and the
 * memory loader looks the name up in its map of pictures. Both record every request before
 * checking it, so failed requests appear in the log too. Both refuse anything but a 32-bit request
 * between 1 and 32768 pixels a side. On success they hand back a shared HostImage built by
 * keyedAndSized, which the caller holds one reference to.
 */
#include "image_loader.h"

#include "host_image.h"
#include "picture.h"
#include "variant.h"

#include <algorithm>

namespace tavrelle_host {
namespace {

/// A request the stand-in can serve: 32 bits a pixel, and a size that
/// stays within its pictures' limits.
bool servable(tjs_int bitsPerPixel, tjs_uint width, tjs_uint height) {
    return bitsPerPixel == 32 && width > 0 && height > 0 && width <= 32768 && height <= 32768;
}

} // namespace

tjs_error TJS_INTF_METHOD FolderImageLoader::openImage(const tjs_char* name, tjs_int bitsPerPixel,
                                                       tjs_uint32 colorKey, tjs_uint width,
                                                       tjs_uint height,
                                                       iTVPScanLineProvider** image) {
    // A null name is treated as the empty name.
    const std::string file = toUtf8(name ? std::u16string(name) : std::u16string());
    requests_.push_back(file);
    if (!image || !servable(bitsPerPixel, width, height))
        return TJS_E_FAIL;
    Picture loaded;
    std::string error;
    // Tries the name as given, then with ".png" appended. The error text from the first try is
    // discarded.
    if (!readPng(folder_ + "/" + file, loaded, error) &&
        !readPng(folder_ + "/" + file + ".png", loaded, error))
        return TJS_E_FAIL;
    *image = HostImage::createShared(
        keyedAndSized(loaded, colorKey, static_cast<int>(width), static_cast<int>(height)));
    return TJS_S_OK;
}

Picture keyedAndSized(const Picture& picture, tjs_uint32 colorKey, int width, int height) {
    // The result is at least as large as the request and the picture, and the picture is tiled by
    // wrapping. Example: a 2x2 picture asked for at 3x1 gives 3x2, with column 2 repeating column
    // 0.
    Picture sized(std::max(width, picture.width), std::max(height, picture.height));
    for (int y = 0; y < sized.height; ++y)
        for (int x = 0; x < sized.width; ++x) {
            uint32_t pixel = picture.at(x % picture.width, y % picture.height);
            // Keying applies only when the key's top byte is zero, and it compares just the colour
            // bits. Example: key 0x00FF00FF clears pixel 0xFFFF00FF to 0, while key 0xFF00FF00
            // clears nothing.
            if ((colorKey >> 24) == 0 && (pixel & 0x00FFFFFFu) == colorKey)
                pixel = 0;
            sized.at(x, y) = pixel;
        }
    return sized;
}

tjs_error TJS_INTF_METHOD MemoryImageLoader::openImage(const tjs_char* name, tjs_int bitsPerPixel,
                                                       tjs_uint32 colorKey, tjs_uint width,
                                                       tjs_uint height,
                                                       iTVPScanLineProvider** image) {
    const std::string file = toUtf8(name ? std::u16string(name) : std::u16string());
    requests_.push_back({file, bitsPerPixel, colorKey, width, height});
    const auto found = pictures_.find(file);
    // A picture with zero width or height is refused here, before keyedAndSized would wrap by its
    // size.
    if (!image || found == pictures_.end() || !servable(bitsPerPixel, width, height) ||
        found->second.width == 0 || found->second.height == 0)
        return TJS_E_FAIL;
    *image = HostImage::createShared(
        keyedAndSized(found->second, colorKey, static_cast<int>(width), static_cast<int>(height)));
    return TJS_S_OK;
}

} // namespace tavrelle_host
