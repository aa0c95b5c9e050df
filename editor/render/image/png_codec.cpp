// PNG through libpng: every colour type and depth, palettes with
// transparency, 16-bit channels scaled to 8, interlaced images.
#include "decoded_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace quorvale {
namespace {

// Read cursor over the caller's bytes; readFromMemory checks before each copy, so `at` never
// passes `size`.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Written as a subtraction so that a huge length cannot overflow `at + length`. A short read
    // calls png_error, which the error function longjmps back to decodeInto's setjmp, so decodePng
    // returns false.
    if (source->size - source->at < length)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// Warnings are dropped; only errors stop a decode.
void quietWarning(png_structp, png_const_charp) {}

/// Runs the libpng calls; kept free of C++ objects with destructors, since
/// an error returns by longjmp.
bool decodeInto(png_structp png, png_infop info, DecodedImage& result,
                std::vector<uint32_t>& pixels, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    // Checked from the header, before any pixel buffer is allocated.
    if (!acceptableImageSize(width, height))
        return false;
    png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    // 16-bit channels become 8, so each pixel fits one 4-byte word.
    png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);                            // bytes blue, green, red, alpha:
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER); // one 0xAARRGGBB word little-endian
    // Lets png_read_image run every interlace pass into the same rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms every colour type should give 4 bytes a pixel; any other row size is
    // refused rather than written past the rows.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    // Each row points into `pixels`, so `pixels` must not be resized until png_read_end has
    // returned.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    return true;
}

} // namespace

// The vectors live here, outside the longjmp path, and `image` is replaced only after a full
// decode succeeds.
bool decodePng(const uint8_t* data, size_t size, DecodedImage& image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Caps on width, height and the memory one chunk may take, enforced inside libpng.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 16u << 20);
    MemorySource source{data, size, 0};
    png_set_read_fn(png, &source, readFromMemory);
    png_set_error_fn(
        png, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); }, quietWarning);
    DecodedImage result;
    std::vector<uint32_t> pixels;
    std::vector<png_bytep> rows;
    const bool ok = decodeInto(png, info, result, pixels, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return false;
    // Moved out only after the read struct is destroyed and the decode has succeeded.
    result.pixels = std::move(pixels);
    image = std::move(result);
    return true;
}

namespace {

// Appends each block libpng writes to the output vector.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes straight into the vector, so there is nothing to flush.
void flushNothing(png_structp) {}

bool encodeInto(png_structp png, png_infop info, const DecodedImage& image,
                std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each pixel word's bytes are blue, green, red, alpha on a little-endian machine; swapping
    // them gives the RGBA order the file stores.
    png_set_bgr(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<uint8_t> encodePng(const DecodedImage& image) {
    std::vector<uint8_t> out;
    // A shape that does not match the pixel count is refused: 2 x 3 with 5 pixels returns an empty
    // vector.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return out;
    png_infop info = png_create_info_struct(png);
    // Each row points into the image's own pixels; the const_cast is only for libpng's non-const
    // row type.
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(image.pixels.data()) +
                                              static_cast<size_t>(y) * image.width);
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    // With no info struct encodeInto is skipped and the output is cleared below.
    const bool ok = info && encodeInto(png, info, image, rows);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // Partial output from a failed write is discarded, so failure always returns empty.
    if (!ok)
        out.clear();
    return out;
}

} // namespace quorvale
