/*
 * Reads and writes PNG files as Picture pixels through one of two back ends picked at build time:
 * libpng's simplified API when TAVRELLE_HOST_LIBPNG is defined, or else the decoder and encoder of
 * png_codec.h working on whole files held in memory. Either way failure is a false return with a
 * message in `error`.
 */
#include "picture.h"

#if defined(TAVRELLE_HOST_LIBPNG)
#include <png.h>
#else
#include "png_codec.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#endif

#include <cstring>

namespace tavrelle_host {

#if defined(TAVRELLE_HOST_LIBPNG)

bool readPng(const std::string& path, Picture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        return false;
    }
    // Sides over 32768 are refused before any pixel memory is allocated, the same limit as the
    // built-in codec's.
    if (image.width > 32768 || image.height > 32768) {
        png_image_free(&image);
        error = "image too large";
        return false;
    }
    // Bytes blue, green, red, alpha: one 0xAARRGGBB word on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    Picture result(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 lets libpng derive the packed stride from the width; the pixels land in
    // `result`, which replaces `picture` only once the read succeeds.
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

#else // PNG files through the codec of png_codec.h

bool readPng(const std::string& path, Picture& picture, std::string& error) {
    // u8path takes the text as UTF-8, so names beyond ASCII open on Windows as well.
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    try {
        // The whole file is read into memory; a file too big for that throws bad_alloc or
        // length_error, both reported below as too large.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        // Only bad() marks a read error here; reaching the end of the file is the normal way out
        // of the copy.
        if (file.bad()) {
            error = "cannot read the file";
            return false;
        }
        return decodePng(bytes.data(), bytes.size(), picture, error);
    } catch (const std::bad_alloc&) {
        error = "image too large";
        return false;
    } catch (const std::length_error&) {
        error = "image too large";
        return false;
    }
}

bool writePng(const std::string& path, const Picture& picture, std::string& error) {
    std::vector<uint8_t> bytes;
    try {
        // encodePng gives an empty vector for a picture it will not encode, which the check below
        // turns into an error.
        bytes = encodePng(picture);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
    if (bytes.empty()) {
        error = "no picture to write";
        return false;
    }
    std::ofstream file(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after close, so a failure while flushing the buffered bytes to disk is caught as
    // well.
    if (!file) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

#endif

} // namespace tavrelle_host
