#include "picture.h"

#include <png.h>

#include <cstring>

namespace tavrelle_host {

bool readPng(const std::string& path, Picture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        return false;
    }
    if (image.width > 32768 || image.height > 32768) {
        png_image_free(&image);
        error = "image too large";
        return false;
    }
    // Bytes blue, green, red, alpha: one 0xAARRGGBB word on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    Picture result(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    picture = std::move(result);
    return true;
}

bool writePng(const std::string& path, const Picture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

} // namespace tavrelle_host
