/*
 * Decodes PNG data into Picture pixels and encodes a Picture as an 8-bit RGBA PNG, with zlib for
 * the compressed stream. decodePng walks the chunks checking each CRC, reads IHDR into a Header
 * that fixes how many bytes of image data must inflate, collects PLTE and tRNS into a Palette, and
 * feeds IDAT bodies to ImageData until that count is reached. expand then unfilters every row of
 * every pass and converts its samples with pixelAt. encodePng packs rows with no filter,
 * compresses them through Deflater and frames the result as IHDR, IDAT and IEND chunks.
 */
#include "png_codec.h"

#include "png_chunk.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavrelle_host {
namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Both directions refuse a side over this, which keeps sides within int for Picture and keeps the
// 64-bit sizes computed below far from overflow.
constexpr uint32_t kLargestSide = 32768;
/// The most bytes of image data the encoder puts in one IDAT chunk.
constexpr size_t kLargestDataChunk = size_t{1} << 18;

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;     ///< bits per sample: 1, 2, 4, 8 or 16
    int colorType = 0; ///< 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;

    // Palette and grey images have one sample a pixel; e.g. colour type 6 gives 4.
    int channels() const {
        switch (colorType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
        }
    }
    /// Bytes of one row of `columns` pixels, without its filter byte.
    uint64_t rowBytes(uint32_t columns) const {
        // Worked: 3 grey columns at depth 1 are 3 bits, rounded up to 1 byte; 3 RGBA columns at
        // depth 16 are 3 x 4 x 16 = 192 bits, or 24 bytes.
        return (static_cast<uint64_t>(columns) * channels() * depth + 7) / 8;
    }
    /// Bytes from a byte to the one it is filtered against: 1 at least.
    int filterDistance() const { return std::max(1, channels() * depth / 8); }
};

// Only the combinations PNG allows; any other colour type fails.
bool validDepth(int colorType, int depth) {
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

bool readHeader(const uint8_t* data, uint32_t length, Header& header, std::string& error) {
    if (length != 13) {
        error = "bad IHDR chunk";
        return false;
    }
    header.width = bigEndian32(data);
    header.height = bigEndian32(data + 4);
    header.depth = data[8];
    header.colorType = data[9];
    // Compression and filter methods must both be 0 and the interlace method 0 or 1; a zero side
    // is refused as well.
    if (header.width == 0 || header.height == 0 || !validDepth(header.colorType, header.depth) ||
        data[10] != 0 || data[11] != 0 || data[12] > 1) {
        error = "bad IHDR chunk";
        return false;
    }
    if (header.width > kLargestSide || header.height > kLargestSide) {
        error = "image too large";
        return false;
    }
    header.interlaced = data[12] == 1;
    return true;
}

/// One pass of the image data: every pixel of a non-interlaced image, or
/// one of the seven Adam7 sub-images.
struct Pass {
    uint32_t x0, y0, dx, dy;
    // Pixels the pass covers along the axis, rounded up; e.g. width 10 with x0 4 and dx 8 gives
    // (10 - 4 + 7) / 8 = 1, and a width not past x0 gives 0.
    uint32_t columns(uint32_t width) const { return width > x0 ? (width - x0 + dx - 1) / dx : 0; }
    uint32_t rows(uint32_t height) const { return height > y0 ? (height - y0 + dy - 1) / dy : 0; }
};

constexpr Pass kWholeImage[1] = {{0, 0, 1, 1}};
// Start column, start row, column step and row step of each pass in Adam7 order.
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

/// Bytes of image data the passes of `header` hold, filter bytes included.
uint64_t imageDataBytes(const Header& header) {
    const Pass* passes = header.interlaced ? kAdam7 : kWholeImage;
    const int count = header.interlaced ? 7 : 1;
    uint64_t bytes = 0;
    for (int p = 0; p < count; ++p) {
        const uint32_t columns = passes[p].columns(header.width);
        // A pass with no columns adds nothing, not even filter bytes; otherwise each of its rows
        // adds one filter byte to its packed samples.
        if (columns > 0)
            bytes += passes[p].rows(header.height) * (header.rowBytes(columns) + 1);
    }
    return bytes;
}

// Picks whichever of left, up and up-left lies nearest to left + up - upLeft, ties going to left
// and then up; e.g. a 10, b 20, c 15 gives p 15 and distances 5, 5, 0, so 15.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

/// Undoes the filter of one row in place; `previous` is the unfiltered row
/// above, or null for the first row of a pass.
bool unfilterRow(uint8_t* row, const uint8_t* previous, size_t bytes, int distance, int filter) {
    // Filter types run from 0 to 4; any other byte makes the row, and so the whole image, fail.
    if (filter < 0 || filter > 4)
        return false;
    // None changes nothing, and Up with no row above adds 0 to every byte.
    if (filter == 0 || (filter == 2 && !previous))
        return true;
    const size_t step = static_cast<size_t>(distance);
    for (size_t i = 0; i < bytes; ++i) {
        // Bytes before the first whole pixel, and a missing row above, count as 0.
        const int left = i >= step ? row[i - step] : 0;
        const int up = previous ? previous[i] : 0;
        const int upLeft = previous && i >= step ? previous[i - step] : 0;
        // Average sums left and up as ints before halving, so the sum cannot wrap at 255.
        const int predicted = filter == 1   ? left
                              : filter == 2 ? up
                              : filter == 3 ? (left + up) / 2
                                            : paeth(left, up, upLeft);
        // The addition wraps modulo 256 through the uint8_t cast, undoing the encoder's
        // subtraction.
        row[i] = static_cast<uint8_t>(row[i] + predicted);
    }
    return true;
}

/// Everything besides the pixel data that turns samples into pixels.
struct Palette {
    uint32_t entries[256] = {}; ///< 0xAARRGGBB; entries past PLTE stay opaque black
    // Entries PLTE gave, 0 until then; IDAT checks it for palette images and tRNS uses it as its
    // limit.
    int size = 0;
    bool hasKey = false;
    uint16_t key[3] = {}; ///< tRNS colour of grey (key[0]) or RGB images, in sample units
};

class SampleReader {
public:
    SampleReader(const uint8_t* row, int depth) : row_(row), depth_(depth) {}
    /// Sample `index` of the row, in its own bits (0..2^depth - 1).
    uint32_t at(size_t index) const {
        if (depth_ == 16)
            return static_cast<uint32_t>(row_[2 * index]) << 8 | row_[2 * index + 1];
        if (depth_ == 8)
            return row_[index];
        const size_t bit = index * depth_; // samples are packed from the top bit down
        // Worked: depth 2, index 5 is bit 10, so byte 1 shifted right by 8 - 2 - 2 = 4 and masked
        // with 3.
        return (row_[bit / 8] >> (8 - depth_ - bit % 8)) & ((1u << depth_) - 1);
    }

private:
    const uint8_t* row_;
    int depth_;
};

/// A sample of `depth` bits scaled to 0..255: low depths are stretched,
/// 16-bit samples rounded to the nearest v / 257.
uint32_t toByte(uint32_t sample, int depth) {
    if (depth == 16)
        return (sample * 255 + 32767) / 65535;
    // Depth 1 maps 1 to 255; depth 4 maps 7 to 7 x 255 / 15 = 119.
    return sample * 255 / ((1u << depth) - 1);
}

uint32_t pixelAt(const Header& header, const Palette& palette, const SampleReader& samples,
                 size_t column) {
    const int depth = header.depth;
    // Index of this pixel's first sample in the row.
    const size_t first = column * header.channels();
    switch (header.colorType) {
    case 0: {
        const uint32_t grey = samples.at(first);
        const uint32_t g = toByte(grey, depth);
        // The tRNS key is compared in raw sample units before scaling, so a 16-bit key must match
        // all 16 bits.
        const uint32_t alpha = palette.hasKey && grey == palette.key[0] ? 0 : 255;
        return alpha << 24 | g << 16 | g << 8 | g;
    }
    case 2: {
        const uint32_t r = samples.at(first), g = samples.at(first + 1), b = samples.at(first + 2);
        const bool keyed =
            palette.hasKey && r == palette.key[0] && g == palette.key[1] && b == palette.key[2];
        return (keyed ? 0u : 255u) << 24 | toByte(r, depth) << 16 | toByte(g, depth) << 8 |
               toByte(b, depth);
    }
    case 3:
        // Indices past the PLTE entries read the opaque black that decodePng set beforehand.
        return palette.entries[samples.at(first)];
    case 4: {
        const uint32_t g = toByte(samples.at(first), depth);
        return toByte(samples.at(first + 1), depth) << 24 | g << 16 | g << 8 | g;
    }
    // Colour type 6: samples come as red, green, blue, alpha and are reordered into 0xAARRGGBB.
    default:
        return toByte(samples.at(first + 3), depth) << 24 | toByte(samples.at(first), depth) << 16 |
               toByte(samples.at(first + 1), depth) << 8 | toByte(samples.at(first + 2), depth);
    }
}

/// Inflates the concatenated IDAT data until `expected` bytes have come out.
class ImageData {
public:
    // `expected` comes from imageDataBytes; if inflateInit fails, ok_ stays false and every feed
    // fails.
    explicit ImageData(uint64_t expected) : expected_(expected) {
        std::memset(&stream_, 0, sizeof stream_);
        ok_ = inflateInit(&stream_) == Z_OK;
    }
    ~ImageData() {
        if (ok_)
            inflateEnd(&stream_);
    }
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    bool complete() const { return bytes_.size() == expected_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

    /// Feeds one IDAT chunk; false when the stream is damaged.
    bool feed(const uint8_t* data, uint32_t size) {
        if (!ok_)
            return false;
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = size;
        uint8_t buffer[16384];
        // The zlib state lives across calls, so one stream may span many IDAT chunks; the loop
        // stops when the image is whole, the stream has ended or this chunk's input is used up.
        while (!complete() && !ended_ && stream_.avail_in > 0) {
            // Never asks for more than the bytes still missing, so data past the image is left
            // uninflated rather than stored.
            const uint64_t wanted = std::min<uint64_t>(sizeof buffer, expected_ - bytes_.size());
            stream_.next_out = buffer;
            stream_.avail_out = static_cast<uInt>(wanted);
            const int result = inflate(&stream_, Z_NO_FLUSH);
            // What inflate wrote is kept before its result is looked at.
            bytes_.insert(bytes_.end(), buffer, buffer + (wanted - stream_.avail_out));
            // A buffer error with nothing written means this chunk cannot take the stream further;
            // the next IDAT continues it.
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
            else if (result == Z_BUF_ERROR && stream_.avail_out == wanted)
                break; // needs more input than this chunk holds
        }
        return true;
    }

private:
    z_stream stream_;
    uint64_t expected_;
    bool ok_ = false;
    bool ended_ = false;
    std::vector<uint8_t> bytes_;
};

// A bad tRNS is dropped silently rather than failing the file.
void readTransparency(const Header& header, const uint8_t* data, uint32_t length,
                      Palette& palette) {
    if (header.colorType == 3) {
        // Alphas for the first palette entries; more alphas than entries
        // make the chunk invalid, and it is ignored.
        if (length == 0 || length > static_cast<uint32_t>(palette.size))
            return;
        // Only the alpha byte of each entry changes; entries past the chunk's length stay opaque.
        for (uint32_t i = 0; i < length; ++i)
            palette.entries[i] = (palette.entries[i] & 0x00FFFFFFu) | static_cast<uint32_t>(data[i])
                                                                          << 24;
        return;
    }
    // A grey key is one 16-bit value and an RGB key three, so an RGB tRNS must be exactly 6 bytes.
    const uint32_t values = header.colorType == 0 ? 1 : header.colorType == 2 ? 3 : 0;
    if (values == 0 || length != 2 * values)
        return; // no transparency of this form for this colour type: ignored
    palette.hasKey = true;
    for (uint32_t i = 0; i < values; ++i)
        palette.key[i] = static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]);
}

bool expand(const Header& header, const Palette& palette, std::vector<uint8_t>& raw,
            Picture& picture, std::string& error) {
    // Starts as transparent black; the passes together reach every pixel once.
    picture = Picture(static_cast<int>(header.width), static_cast<int>(header.height));
    const Pass* passes = header.interlaced ? kAdam7 : kWholeImage;
    const int passCount = header.interlaced ? 7 : 1;
    size_t offset = 0;
    for (int p = 0; p < passCount; ++p) {
        const Pass& pass = passes[p];
        const uint32_t columns = pass.columns(header.width), rows = pass.rows(header.height);
        if (columns == 0 || rows == 0)
            continue;
        const size_t rowBytes = static_cast<size_t>(header.rowBytes(columns));
        const uint8_t* previous = nullptr;
        for (uint32_t r = 0; r < rows; ++r) {
            // The byte at `offset` is the row's filter type; the samples follow it.
            uint8_t* row = raw.data() + offset + 1;
            // The filter distance is whole bytes a pixel, e.g. 4 for 8-bit RGBA and 8 for 16-bit
            // RGBA, and 1 for depths under a byte.
            if (!unfilterRow(row, previous, rowBytes, header.filterDistance(), raw[offset])) {
                error = "bad row filter";
                return false;
            }
            const SampleReader samples(row, header.depth);
            const uint32_t y = pass.y0 + r * pass.dy;
            for (uint32_t c = 0; c < columns; ++c)
                picture.at(static_cast<int>(pass.x0 + c * pass.dx), static_cast<int>(y)) =
                    pixelAt(header, palette, samples, c);
            // The unfiltered row becomes the row above for the next one; `previous` starts again
            // at null in each pass.
            previous = row;
            offset += rowBytes + 1;
        }
    }
    return true;
}

/// Compresses bytes given piece by piece into one zlib stream.
class Deflater {
public:
    Deflater() {
        std::memset(&stream_, 0, sizeof stream_);
        // If setup fails, ok_ stays false and both add and finish report failure.
        ok_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~Deflater() {
        if (ok_)
            deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    /// Compresses `size` more bytes (at most 4 GiB - 1) onto `out`.
    bool add(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        // Succeeds only when all the input was taken in.
        return ok_ && run(Z_NO_FLUSH, out) && stream_.avail_in == 0;
    }
    /// Ends the stream onto `out`.
    bool finish(std::vector<uint8_t>& out) {
        stream_.next_in = nullptr;
        stream_.avail_in = 0;
        return ok_ && run(Z_FINISH, out);
    }

private:
    bool run(int flush, std::vector<uint8_t>& out) {
        uint8_t buffer[16384];
        int result;
        do {
            stream_.next_out = buffer;
            stream_.avail_out = sizeof buffer;
            result = deflate(&stream_, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            // A full buffer means deflate may hold more output, so the loop runs again.
            out.insert(out.end(), buffer, buffer + (sizeof buffer - stream_.avail_out));
        } while (stream_.avail_out == 0);
        // With Z_FINISH the last call must report the stream's end, or the output is incomplete.
        return flush != Z_FINISH || result == Z_STREAM_END;
    }

    z_stream stream_;
    bool ok_ = false;
};

} // namespace

bool decodePng(const uint8_t* data, size_t size, Picture& picture, std::string& error) {
    // The data must begin with the eight bytes of kSignature.
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    Header header;
    Palette palette;
    // Entries no PLTE sets stay opaque black.
    for (uint32_t& entry : palette.entries)
        entry = 0xFF000000u;
    bool haveHeader = false;
    std::unique_ptr<ImageData> image;
    size_t at = sizeof kSignature;
    while (true) {
        // Every chunk needs at least 12 bytes for its length, type and CRC.
        if (size - at < 12) {
            error = "file ends inside a chunk";
            return false;
        }
        const uint32_t length = bigEndian32(data + at);
        const uint8_t* type = data + at + 4;
        // Compared by subtraction from the bytes left, so a huge length cannot overflow `at`.
        if (length > 0x7FFFFFFFu || length > size - at - 12) {
            error = "file ends inside a chunk";
            return false;
        }
        const uint8_t* body = type + 4;
        // Bit 5 of the first type byte clear, an upper-case letter, marks a critical chunk.
        const bool critical = (type[0] & 0x20) == 0;
        const bool crcOk = chunkCrc(type, length + 4) == bigEndian32(body + length);
        // The position moves past the chunk before any check, so every path below resumes at the
        // next chunk.
        at += 12 + static_cast<size_t>(length);
        if (!crcOk) {
            if (critical) {
                error = "damaged chunk (CRC)";
                return false;
            }
            // `continue` also skips the completion check at the loop's end.
            continue; // a damaged ancillary chunk is dropped
        }
        if (!haveHeader) {
            if (std::memcmp(type, "IHDR", 4) != 0) {
                error = "no IHDR chunk first";
                return false;
            }
            if (!readHeader(body, length, header, error))
                return false;
            haveHeader = true;
            const uint64_t expected = imageDataBytes(header);
            // Refused before ImageData gathers the bytes, so a header the build cannot hold fails
            // at once.
            if (expected > SIZE_MAX / 2) {
                error = "image too large";
                return false;
            }
            image = std::make_unique<ImageData>(expected);
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            // At most 256 entries of 3 bytes each.
            if (length % 3 != 0 || length > 768) {
                error = "bad PLTE chunk";
                return false;
            }
            palette.size = static_cast<int>(length / 3);
            for (int i = 0; i < palette.size; ++i)
                palette.entries[i] = 0xFF000000u | static_cast<uint32_t>(body[3 * i]) << 16 |
                                     static_cast<uint32_t>(body[3 * i + 1]) << 8 | body[3 * i + 2];
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // Uses the palette size read so far, so a tRNS before PLTE is ignored for palette
            // images.
            readTransparency(header, body, length, palette);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // A palette image needs its PLTE before any image data.
            if (header.colorType == 3 && palette.size == 0) {
                error = "no PLTE chunk before the image data";
                return false;
            }
            if (!image->feed(body, length)) {
                error = "damaged image data";
                return false;
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            // IEND ends the walk; whether enough data came is checked after the loop.
            break;
        } else if (critical) {
            error = "unknown critical chunk";
            return false;
        }
        // Stops as soon as all expected bytes are inflated, leaving any later chunks, IEND
        // included, unread.
        if (image && image->complete())
            break;
    }
    if (!image || !image->complete()) {
        error = "image data ends early";
        return false;
    }
    return expand(header, palette, image->bytes(), picture, error);
}

std::vector<uint8_t> encodePng(const Picture& picture) {
    const int width = picture.width, height = picture.height;
    // An empty vector is the one sign of a picture that cannot be encoded.
    if (width <= 0 || height <= 0 || width > static_cast<int>(kLargestSide) ||
        height > static_cast<int>(kLargestSide) ||
        picture.pixels.size() != static_cast<size_t>(width) * height)
        return {};
    // Compressed row by row: zlib counts its input in 32-bit units (on
    // Windows) and a picture's rows can pass 4 GiB. Each row is filter byte
    // 0 (none), then red, green, blue, alpha per pixel.
    Deflater deflater;
    std::vector<uint8_t> packed;
    // One row buffer reused for every row; its first byte stays 0, filter type none.
    std::vector<uint8_t> row(1 + 4 * static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        uint8_t* out = row.data() + 1;
        for (int x = 0; x < width; ++x) {
            // 0xAARRGGBB is written as the bytes red, green, blue, alpha.
            const uint32_t pixel = picture.at(x, y);
            *out++ = static_cast<uint8_t>(pixel >> 16);
            *out++ = static_cast<uint8_t>(pixel >> 8);
            *out++ = static_cast<uint8_t>(pixel);
            *out++ = static_cast<uint8_t>(pixel >> 24);
        }
        if (!deflater.add(row.data(), row.size(), packed))
            return {};
    }
    if (!deflater.finish(packed))
        return {};

    // The compressed stream is split into IDAT chunks of at most kLargestDataChunk bytes; e.g.
    // 600000 bytes become chunks of 262144, 262144 and 75712.
    std::vector<uint8_t> png(kSignature, kSignature + sizeof kSignature);
    auto chunk = [&png](const char* type, const uint8_t* data, size_t length) {
        appendChunk(png, reinterpret_cast<const uint8_t*>(type), data, length);
    };
    std::vector<uint8_t> header;
    appendBigEndian32(header, static_cast<uint32_t>(width));
    appendBigEndian32(header, static_cast<uint32_t>(height));
    // 8 bits a sample, colour type 6 (RGBA), deflate, filtering method 0,
    // not interlaced.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header.data(), header.size());
    // The compressed rows in IDAT chunks of at most kLargestDataChunk bytes
    // (a chunk holds less than 2 GiB).
    for (size_t at = 0; at < packed.size(); at += kLargestDataChunk)
        chunk("IDAT", packed.data() + at, std::min(kLargestDataChunk, packed.size() - at));
    // IEND carries no data, only its length, type and CRC.
    chunk("IEND", nullptr, 0);
    return png;
}

} // namespace tavrelle_host
