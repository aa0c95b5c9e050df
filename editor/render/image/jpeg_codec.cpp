// JPEG through libjpeg-turbo: greyscale, colour and CMYK/YCCK images.
#include "decoded_image.h"

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

namespace quorvale {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    bool truncated;
};

void onError(j_common_ptr info) {
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings are silent; the one that says the data ended early makes the
// file count as unreadable rather than show grey where data is missing.
void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(info->err)->truncated = true;
}

/// The libjpeg calls; free of C++ objects with destructors, since an error
/// returns by longjmp. `row` holds one scanline of up to 4 samples a pixel.
bool decodeInto(jpeg_decompress_struct& jpeg, ErrorManager& errors, const uint8_t* data,
                size_t size, DecodedImage& result, std::vector<uint8_t>& row) {
    if (setjmp(errors.jump))
        return false;
    jpeg.mem->max_memory_to_use = 1024L * 1024 * 1024;
    jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!acceptableImageSize(jpeg.image_width, jpeg.image_height))
        return false;
    const bool cmyk = jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK;
    // Colour and grey come out as blue, green, red, alpha bytes: one
    // 0xAARRGGBB word on a little-endian machine.
    jpeg.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&jpeg);
    const int width = static_cast<int>(jpeg.output_width);
    const int height = static_cast<int>(jpeg.output_height);
    result.width = width;
    result.height = height;
    result.pixels.assign(static_cast<size_t>(width) * height, 0);
    row.resize(static_cast<size_t>(width) * 4);
    while (jpeg.output_scanline < jpeg.output_height) {
        const int y = static_cast<int>(jpeg.output_scanline);
        uint32_t* out = result.pixels.data() + static_cast<size_t>(y) * width;
        JSAMPROW target = cmyk ? row.data() : reinterpret_cast<JSAMPROW>(out);
        if (jpeg_read_scanlines(&jpeg, &target, 1) != 1 || errors.truncated)
            return false;
        if (cmyk) {
            // Inverted CMYK as Adobe writes it: each colour is C * K / 255, rounded.
            for (int x = 0; x < width; ++x) {
                const uint32_t c = row[4 * x], m = row[4 * x + 1], yv = row[4 * x + 2],
                               k = row[4 * x + 3];
                out[x] = 0xFF000000u | (c * k + 127) / 255 << 16 | (m * k + 127) / 255 << 8 |
                         (yv * k + 127) / 255;
            }
        }
    }
    jpeg_finish_decompress(&jpeg);
    return !errors.truncated;
}

} // namespace

bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& image) {
    jpeg_decompress_struct jpeg;
    ErrorManager errors;
    jpeg.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.truncated = false;
    jpeg_create_decompress(&jpeg);
    DecodedImage result;
    std::vector<uint8_t> row;
    const bool ok = decodeInto(jpeg, errors, data, size, result, row);
    jpeg_destroy_decompress(&jpeg);
    if (!ok)
        return false;
    image = std::move(result);
    return true;
}

} // namespace quorvale
