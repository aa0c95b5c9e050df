// BMP, decoded by the editor itself: 1, 4, 8, 16, 24 and 32 bits a pixel,
// bit-field masks, RLE4 and RLE8, bottom-up and top-down rows, core (OS/2)
// and Windows headers.
#include "decoded_image.h"

#include <cstring>

namespace quorvale {
namespace {

// Values of the header's compression field that the decoder tells apart; decodeBmp rejects any
// other value.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Little-endian reads, as every BMP header field is stored; the bytes must lie inside the data.
uint32_t u16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

/// One channel of a bit-field mask: where it sits and how wide it is.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Finds the lowest set bit, then the run of set bits above it: 0x7C00 gives shift 10 and bits
    // 5, 0x0000FF00 gives shift 8 and bits 8. A zero mask leaves both at 0.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    /// The channel of `value` scaled to 0..255 (`missing` without a mask).
    uint32_t extract(uint32_t value, uint32_t missing) const {
        if (!mask)
            return missing;
        const uint32_t v = (value & mask) >> shift;
        // Wider channels keep their top 8 bits; narrower ones are stretched to 0..255 with
        // rounding: a 5-bit value of 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255.
        if (bits >= 8)
            return v >> (bits - 8);
        const uint32_t max = (1u << bits) - 1;
        return (v * 255 + max / 2) / max;
    }
};

// The fields of both header kinds that decoding needs, with the colour masks already turned into
// channels.
struct Header {
    int64_t width = 0;
    int64_t height = 0; ///< rows, always positive
    bool topDown = false;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    size_t headerSize = 0;
    // 3 bytes a palette entry after the core header, 4 after a Windows one.
    size_t paletteEntrySize = 4;
    bool hasAlphaMask = false;
    Channel red, green, blue, alpha;
};

// Fills `h` from the 14-byte file header and the DIB header after it, and sets paletteOffset to
// where the palette starts. It is false on short data, a header size other than 12 that is below
// 40, or sizes that acceptableImageSize refuses.
bool readHeader(const uint8_t* data, size_t size, Header& h, size_t& paletteOffset) {
    if (size < 14 + 12)
        return false;
    const uint8_t* dib = data + 14;
    h.headerSize = u32(dib);
    // The DIB header must fit in the data, so the fixed fields read below lie inside it.
    if (h.headerSize < 12 || h.headerSize > size - 14)
        return false;
    if (h.headerSize == 12) { // OS/2 core header: 16-bit sizes, 3-byte palette entries
        h.width = u16(dib + 4);
        h.height = u16(dib + 6);
        h.bitsPerPixel = u16(dib + 10);
        h.paletteEntrySize = 3;
    } else {
        if (h.headerSize < 40)
            return false;
        // The width is signed; a negative width fails acceptableImageSize at the end.
        h.width = static_cast<int32_t>(u32(dib + 4));
        const int32_t height = static_cast<int32_t>(u32(dib + 8));
        h.topDown = height < 0;
        // Negated in 64 bits, so a height of INT32_MIN does not overflow.
        h.height = h.topDown ? -static_cast<int64_t>(height) : height;
        h.bitsPerPixel = u16(dib + 14);
        h.compression = u32(dib + 16);
        h.colorsUsed = u32(dib + 32);
    }
    paletteOffset = 14 + h.headerSize;
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        // Masks follow a 40-byte header, or sit inside a larger one.
        const size_t maskCount = h.compression == kAlphaBitFields ? 4 : 3;
        // Masks are read at byte 54, just past a 40-byte header; larger headers hold them at that
        // same place.
        const size_t masks = 14 + 40;
        if (size < masks + 4 * maskCount)
            return false;
        h.red = Channel(u32(data + masks));
        h.green = Channel(u32(data + masks + 4));
        h.blue = Channel(u32(data + masks + 8));
        // Headers of 56 bytes or more also hold an alpha mask, which the size check above did not
        // cover.
        if (maskCount == 4 || h.headerSize >= 56) {
            if (size < masks + 16)
                return false;
            h.alpha = Channel(u32(data + masks + 12));
            h.hasAlphaMask = h.alpha.mask != 0;
        }
        // Only after a 40-byte header do the masks take room before the palette.
        if (h.headerSize == 40)
            paletteOffset += 4 * maskCount;
    } else if (h.compression == kRgb) {
        // Uncompressed 16-bit pixels are 5-5-5; 24- and 32-bit ones are 8-8-8 with no alpha
        // channel, so they decode opaque.
        if (h.bitsPerPixel == 16) {
            h.red = Channel(0x7C00);
            h.green = Channel(0x03E0);
            h.blue = Channel(0x001F);
        } else if (h.bitsPerPixel == 32 || h.bitsPerPixel == 24) {
            h.red = Channel(0x00FF0000);
            h.green = Channel(0x0000FF00);
            h.blue = Channel(0x000000FF);
        }
    }
    return acceptableImageSize(h.width, h.height);
}

/// Pixel at row `y` counted from the top of the picture.
inline uint32_t& at(DecodedImage& image, int64_t x, int64_t y) {
    // Row-major, top row first; callers keep x and y within the image.
    return image.pixels[static_cast<size_t>(y) * image.width + static_cast<size_t>(x)];
}

// Reads count and value pairs until the end-of-bitmap escape. It is also true once the row passes
// the height, and false when the data runs out first or an escape's bytes are cut short.
bool decodeRle(const uint8_t* p, const uint8_t* end, const Header& h,
               const std::vector<uint32_t>& palette, DecodedImage& image) {
    // Pixels the stream skips stay transparent black.
    const bool four = h.compression == kRle4;
    int64_t x = 0, row = 0; // row counts from the first stored row
    // Writes one palette colour at the cursor and moves right; positions outside the image are
    // skipped but still advance the cursor. An index past the palette becomes opaque black.
    auto put = [&](uint32_t index) {
        if (x < h.width && row < h.height) {
            const int64_t y = h.topDown ? row : h.height - 1 - row;
            at(image, x, y) = index < palette.size() ? palette[index] : 0xFF000000u;
        }
        ++x;
    };
    while (p + 2 <= end) {
        const uint32_t count = p[0], value = p[1];
        p += 2;
        // An encoded run: count pixels of one value, where RLE4 alternates the high and the low
        // nibble.
        if (count > 0) {
            for (uint32_t i = 0; i < count; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        } else if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (p + 2 > end)
                return false;
            // Delta escape: moves the cursor right and down by the next two bytes.
            x += p[0];
            row += p[1];
            p += 2;
        } else {
            // Absolute run of `value` pixels in whole bytes, padded to an even count: 5 RLE4
            // pixels take 3 bytes, padded to 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (static_cast<size_t>(end - p) < padded)
                return false;
            for (uint32_t i = 0; i < value; ++i)
                put(four ? (i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 0x0F) : p[i]);
            p += padded;
        }
        if (row > h.height)
            return true;
    }
    return false;
}

} // namespace

// Decodes into 0xAARRGGBB pixels, top row first; `image` changes only on success.
bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& image) {
    Header h;
    size_t paletteOffset = 0;
    if (!readHeader(data, size, h, paletteOffset))
        return false;
    const uint32_t bpp = h.bitsPerPixel;
    const bool indexed = bpp == 1 || bpp == 4 || bpp == 8;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    // RLE8 needs 8 bits a pixel and RLE4 needs 4; bit fields need 16 or 32.
    if (rle && !((h.compression == kRle8 && bpp == 8) || (h.compression == kRle4 && bpp == 4)))
        return false;
    if (!indexed && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if ((h.compression == kBitFields || h.compression == kAlphaBitFields) && bpp != 16 && bpp != 32)
        return false;
    if (h.compression != kRgb && !rle && h.compression != kBitFields &&
        h.compression != kAlphaBitFields)
        return false;

    std::vector<uint32_t> palette;
    if (indexed) {
        const uint32_t maxColors = 1u << bpp;
        // A colorsUsed of 0, or more than the bit depth allows, means the full 2^bpp entries;
        // entries past the end of the data are left out.
        const uint32_t colors =
            h.colorsUsed == 0 || h.colorsUsed > maxColors ? maxColors : h.colorsUsed;
        for (uint32_t i = 0; i < colors; ++i) {
            const size_t offset = paletteOffset + i * h.paletteEntrySize;
            if (offset + 3 > size)
                break;
            // Entries are stored blue, green, red; alpha is set opaque.
            palette.push_back(0xFF000000u | data[offset + 2] << 16 | data[offset + 1] << 8 |
                              data[offset]);
        }
    }
    // The pixel data's offset is stored in bytes 10 to 13 of the file header.
    const size_t pixelOffset = u32(data + 10);
    if (pixelOffset >= size)
        return false;

    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, and (72 + 31)
    // / 32 * 4 = 12 bytes.
    const size_t stride = static_cast<size_t>((h.width * bpp + 31) / 32 * 4);
    // Uncompressed data must hold every row in full; RLE streams are bounded as they are read.
    if (!rle && (size - pixelOffset) / stride < static_cast<size_t>(h.height))
        return false;
    DecodedImage result;
    result.width = static_cast<int>(h.width);
    result.height = static_cast<int>(h.height);
    // RLE images start transparent black, so skipped pixels stay clear; other images start opaque
    // black.
    result.pixels.assign(static_cast<size_t>(h.width * h.height), rle ? 0u : 0xFF000000u);
    if (rle) {
        if (!decodeRle(data + pixelOffset, data + size, h, palette, result))
            return false;
        image = std::move(result);
        return true;
    }

    // 32-bit pixels without an alpha mask carry no alpha: they are opaque.
    for (int64_t row = 0; row < h.height; ++row) {
        const uint8_t* src = data + pixelOffset + static_cast<size_t>(row) * stride;
        const int64_t y = h.topDown ? row : h.height - 1 - row;
        for (int64_t x = 0; x < h.width; ++x) {
            uint32_t pixel;
            if (indexed) {
                const size_t bit = static_cast<size_t>(x) * bpp;
                // Indexed pixels are packed from the high bit: at 1 bit a pixel, x = 3 shifts byte
                // 0 right by 8 - 1 - 3 = 4.
                const uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                pixel = index < palette.size() ? palette[index] : 0xFF000000u;
            } else {
                uint32_t value;
                if (bpp == 16)
                    value = u16(src + 2 * x);
                else if (bpp == 24)
                    value = src[3 * x] | src[3 * x + 1] << 8 | src[3 * x + 2] << 16;
                else
                    value = u32(src + 4 * x);
                // Each channel is scaled to 0..255; without an alpha mask, alpha reads 255.
                pixel = h.alpha.extract(value, 255) << 24 | h.red.extract(value, 0) << 16 |
                        h.green.extract(value, 0) << 8 | h.blue.extract(value, 0);
            }
            at(result, x, y) = pixel;
        }
    }
    image = std::move(result);
    return true;
}

} // namespace quorvale
