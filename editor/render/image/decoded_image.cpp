/*
 * Routes a buffer to the PNG, JPEG or BMP decoder by its leading signature bytes, limits image and
 * file sizes, and clears colour-keyed pixels. decodeImageFile reads the file and checks its size
 * before decodeImage picks a decoder.
 */
#include "decoded_image.h"

#include "../../common/safe_write.h"

#include <cstring>

namespace quorvale {

bool acceptableImageSize(int64_t width, int64_t height) {
    // Each side is checked against kMaxImageSide before the product is taken.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

ImageFormat detectImageFormat(const uint8_t* data, size_t size) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0)
        return ImageFormat::Png;
    // A JPEG starts with the start-of-image marker and the first byte of the next marker.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

bool decodeImage(const uint8_t* data, size_t size, DecodedImage& image) {
    switch (detectImageFormat(data, size)) {
    case ImageFormat::Png:
        return decodePng(data, size, image);
    case ImageFormat::Jpeg:
        return decodeJpeg(data, size, image);
    case ImageFormat::Bmp:
        return decodeBmp(data, size, image);
    default:
        return false;
    }
}

bool decodeImageFile(const std::string& path, DecodedImage& image) {
    std::vector<uint8_t> bytes;
    // Reading is capped one byte above the allowed size, and any longer result is refused.
    return readWholeFile(path, bytes, kMaxImageFileBytes + 1) &&
           bytes.size() <= kMaxImageFileBytes && decodeImage(bytes.data(), bytes.size(), image);
}

void applyColorKey(DecodedImage& image, uint32_t key) {
    // Pixels exactly equal to `key` become fully transparent 0; a key of 0 leaves the image as it
    // is.
    if (key == 0)
        return;
    for (uint32_t& pixel : image.pixels)
        if (pixel == key)
            pixel = 0;
}

} // namespace quorvale
