// PNG files read and written with zlib alone, for builds without libpng
// (Windows). Readers and writers work on bytes; picture.cpp reads and
// writes the files.
#pragma once

#include "picture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrelle_host {

/// Decodes a PNG into 0xAARRGGBB pixels: every colour type and bit depth,
/// interlaced or not, with its tRNS transparency. Samples of fewer than 8
/// bits are scaled to 0..255 and 16-bit samples rounded to v / 257; gamma
/// and colour-space chunks are ignored. At most 32768 pixels a side. False
/// with a reason for anything else, a damaged file included.
bool decodePng(const uint8_t* data, size_t size, Picture& picture, std::string& error);

/// Encodes `picture` as an 8-bit RGBA PNG, not interlaced, its image data in
/// IDAT chunks of at most 256 KiB; empty when the picture has no pixels or
/// is larger than 32768 pixels a side. Throws std::bad_alloc when memory
/// runs out.
std::vector<uint8_t> encodePng(const Picture& picture);

} // namespace tavrelle_host
