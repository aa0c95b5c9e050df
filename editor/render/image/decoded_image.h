// Image files (PNG, JPEG, BMP) decoded into 32-bit 0xAARRGGBB pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

/// Pixels 0xAARRGGBB, rows top to bottom.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

enum class ImageFormat { Unknown, Png, Jpeg, Bmp };

/// Images larger than this in either direction, or in pixels, are refused
/// before anything is allocated for them.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

/// Files longer than this are not read: the largest image accepted, stored
/// uncompressed at 16 bits a channel (8 bytes a pixel), with an eighth more
/// for its headers and chunks.
constexpr size_t kMaxImageFileBytes = size_t{9} * kMaxImagePixels;

/// True when a width x height image may be decoded.
bool acceptableImageSize(int64_t width, int64_t height);

/// The format, found from the first bytes (never from a file name).
ImageFormat detectImageFormat(const uint8_t* data, size_t size);

/// Decodes any supported format; false (image untouched) for anything
/// unreadable, truncated, corrupt or too large.
bool decodeImage(const uint8_t* data, size_t size, DecodedImage& image);
/// The same for a plain file of at most kMaxImageFileBytes; anything else
/// (a FIFO, a device, a longer file) is refused unread.
bool decodeImageFile(const std::string& path, DecodedImage& image);

/// The colour key rule: 0 keys nothing; otherwise every pixel equal to the
/// key becomes transparent black (0).
void applyColorKey(DecodedImage& image, uint32_t key);

// The decoders behind decodeImage.
bool decodePng(const uint8_t* data, size_t size, DecodedImage& image);
bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& image);
bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& image);

/// An RGBA PNG of 8 bits a channel; empty on failure.
std::vector<uint8_t> encodePng(const DecodedImage& image);

} // namespace quorvale
