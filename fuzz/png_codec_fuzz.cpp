// The stand-in's own PNG codec (the Windows build's) on any bytes: a clean
// failure or a whole picture, which encodes and decodes back to itself.
// Mutated bytes rarely keep a chunk's CRC or a deflate stream intact, so
// each input is also decoded with its CRCs made right, and with the data of
// its IDAT chunks taken as the uncompressed rows and compressed here: the
// mutations then reach the chunk rules, the row filters and every pixel
// format.
#include "png_chunk.h"
#include "png_codec.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

using tavrelle_host::appendChunk;
using tavrelle_host::bigEndian32;
using tavrelle_host::Picture;

/// The file rebuilt chunk by chunk with right CRCs; with `packRows`, the
/// IDAT chunks' data joined, compressed and written as one IDAT chunk where
/// the first stood. Empty when the bytes are no PNG chunk sequence.
std::vector<uint8_t> rebuilt(const uint8_t* data, size_t size, bool packRows) {
    if (size < 8)
        return {};
    std::vector<uint8_t> png(data, data + 8);
    std::vector<uint8_t> rows;
    size_t idatAt = 0; // where the joined IDAT chunk goes; 0: none yet
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = bigEndian32(data + at);
        if (length > size - at - 12)
            break;
        const uint8_t* type = data + at + 4;
        if (packRows && std::memcmp(type, "IDAT", 4) == 0) {
            if (idatAt == 0)
                idatAt = png.size();
            rows.insert(rows.end(), type + 4, type + 4 + length);
        } else {
            appendChunk(png, type, type + 4, length);
        }
        at += 12 + length;
    }
    if (!packRows)
        return png;
    if (idatAt == 0)
        return {};
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())) != Z_OK)
        return {};
    std::vector<uint8_t> chunk;
    appendChunk(chunk, reinterpret_cast<const uint8_t*>("IDAT"), packed.data(), packedSize);
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(idatAt), chunk.begin(), chunk.end());
    return png;
}

void check(const std::vector<uint8_t>& bytes) {
    Picture picture;
    std::string error;
    if (!tavrelle_host::decodePng(bytes.data(), bytes.size(), picture, error)) {
        if (error.empty())
            std::abort();
        return;
    }
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        std::abort();
    const std::vector<uint8_t> png = tavrelle_host::encodePng(picture);
    Picture back;
    if (!tavrelle_host::decodePng(png.data(), png.size(), back, error) || !(back == picture))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(std::vector<uint8_t>(data, data + size));
    check(rebuilt(data, size, false));
    check(rebuilt(data, size, true));
    return 0;
}
