// The character card's files beside its image: the ".acd" project file
// (95 rectangles, 1520 bytes) and the ".kad" TJS dictionary export.
#pragma once

#include "../common/damaged_file.h"
#include "char_card.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

constexpr size_t kCardProjectSize = 16 * CharCard::kCharacters;

/// The 1520 bytes: left, top, right, bottom of each character, 32-bit
/// little-endian, in code order.
std::vector<uint8_t> writeCardProject(const CharCard& card);

/// Reads up to 1520 bytes into the rectangles, byte for byte: a shorter
/// file fills only as many bytes as it has, a longer one has its excess
/// ignored. True when the file was whole: exactly 1520 bytes.
bool readCardProject(const uint8_t* data, size_t size, CharCard& card);

/// The dictionary text: 95 entries in code order, lines ending in CR LF.
std::u16string buildCardDictionary(const CharCard& card);

/// Saving and exporting: false when the file could not be written (any old
/// file is intact). Nothing is written, and true returned, without an image.
/// The first save after loading a damaged project file keeps that file's
/// bytes beside it first (card.projectFile; see DamagedFile) and writes
/// nothing when they cannot be kept.
bool saveCardProject(CharCard& card);
bool exportCardDictionary(const CharCard& card);
/// Reads the project file beside the card's image: Unread when there is
/// none (or it cannot be read), Whole, or Damaged (a size other than 1520
/// bytes; what it held was read as readCardProject does). Remembers a
/// damaged file in card.projectFile.
LoadResult loadCardProject(CharCard& card);

} // namespace quorvale
