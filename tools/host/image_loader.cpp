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
    if ((colorKey >> 24) == 0) {
        for (uint32_t& pixel : loaded.pixels)
            if ((pixel & 0x00FFFFFFu) == colorKey)
                pixel = 0;
    }
    Picture sized(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < sized.height; ++y) {
        const int sy = static_cast<int>(static_cast<int64_t>(y) * loaded.height / sized.height);
        for (int x = 0; x < sized.width; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x) * loaded.width / sized.width);
            sized.at(x, y) = loaded.at(sx, sy);
        }
    }
    *image = HostImage::createShared(sized);
    return 0;
}

} // namespace tavrelle_host
