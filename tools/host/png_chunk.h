// A PNG file's framing: big-endian 32-bit numbers and chunks with their CRC.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrelle_host {

/// The big-endian 32-bit number at `p`.
inline uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

inline void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

/// The CRC of a chunk: over its 4 type bytes and its data, `size` bytes in
/// all (chunks hold at most 2^31 - 1 bytes of data).
inline uint32_t chunkCrc(const uint8_t* typeAndData, size_t size) {
    // zlib's crc32 takes the size as uInt.
    return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), typeAndData, static_cast<uInt>(size)));
}

/// Appends one chunk: its length, its 4-byte type, `length` bytes of data
/// and its CRC.
inline void appendChunk(std::vector<uint8_t>& png, const uint8_t* type, const uint8_t* data,
                        size_t length) {
    appendBigEndian32(png, static_cast<uint32_t>(length));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data, data + length);
    appendBigEndian32(png, chunkCrc(png.data() + start, length + 4));
}

} // namespace tavrelle_host
