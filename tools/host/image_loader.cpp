#include "image_loader.h"

#include "host_image.h"
#include "picture.h"
#include "variant.h"

namespace tavrelle_host {

tjs_error TVP_STDCALL FolderImageLoader::openImage(const tjs_char* name, tjs_int bitsPerPixel,
                                                   tjs_uint32 colorKey, tjs_uint width,
                                                   tjs_uint height, iTVPScanLineProvider** image) {
    const std::string file = toUtf8(name ? std::u16string(name) : std::u16string());
    requests_.push_back(file);
    if (!image || bitsPerPixel != 32 || width == 0 || height == 0 || width > 32768 ||
        height > 32768)
        return -1;
    Picture loaded;
    std::string error;
    if (!readPng(folder_ + "/" + file, loaded, error) &&
        !readPng(folder_ + "/" + file + ".png", loaded, error))
        return -1;
    *image = HostImage::createShared(
        keyedAndSized(loaded, colorKey, static_cast<int>(width), static_cast<int>(height)));
    return 0;
}

Picture keyedAndSized(const Picture& picture, tjs_uint32 colorKey, int width, int height) {
    Picture sized(width, height);
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<int64_t>(y) * picture.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x) * picture.width / width);
            uint32_t pixel = picture.at(sx, sy);
            if ((colorKey >> 24) == 0 && (pixel & 0x00FFFFFFu) == colorKey)
                pixel = 0;
            sized.at(x, y) = pixel;
        }
    }
    return sized;
}

tjs_error TVP_STDCALL MemoryImageLoader::openImage(const tjs_char* name, tjs_int bitsPerPixel,
                                                   tjs_uint32 colorKey, tjs_uint width,
                                                   tjs_uint height, iTVPScanLineProvider** image) {
    const std::string file = toUtf8(name ? std::u16string(name) : std::u16string());
    requests_.push_back({file, bitsPerPixel, colorKey, width, height});
    const auto found = pictures_.find(file);
    if (!image || found == pictures_.end() || found->second.width != static_cast<int>(width) ||
        found->second.height != static_cast<int>(height))
        return -1;
    *image = HostImage::createShared(found->second);
    return 0;
}

} // namespace tavrelle_host
