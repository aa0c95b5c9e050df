/*
 * Saves, loads and exports a character card's rectangles in files named beside its image. The .acd
 * project holds four little-endian int32 values per rectangle. The .kad dictionary is text written
 * as UTF-16LE with a byte order mark. Loading reads at most one byte more than a whole project,
 * which is enough to tell a longer file from an exact one.
 */
#include "card_files.h"

#include "../common/file_names.h"
#include "../common/little_endian.h"
#include "../common/safe_write.h"

#include <algorithm>
#include <cstring>

namespace quorvale {

std::vector<uint8_t> writeCardProject(const CharCard& card) {
    ByteWriter out;
    // Rectangles are written in array order as left, top, right and bottom, 16 bytes each.
    for (const CharRect& r : card.rects)
        for (int32_t v : {r.left, r.top, r.right, r.bottom})
            out.writeInt32(v);
    return out.take();
}

bool readCardProject(const uint8_t* data, size_t size, CharCard& card) {
    // Starting from the card's current bytes means a short file overwrites only the rectangles it
    // covers; the rest keep their values.
    std::vector<uint8_t> bytes = writeCardProject(card);
    // An empty file may come without any bytes to point at.
    if (size > 0)
        std::memcpy(bytes.data(), data, std::min(size, kCardProjectSize));
    ByteReader in(bytes.data(), bytes.size());
    for (CharRect& r : card.rects)
        in.readInt32(r.left), in.readInt32(r.top), in.readInt32(r.right), in.readInt32(r.bottom);
    // Only a file of exactly the project size counts as whole. One byte shorter or longer is
    // reported as damaged, although its leading rectangles are still taken.
    return size == kCardProjectSize;
}

std::u16string buildCardDictionary(const CharCard& card) {
    std::u16string text = u"%[\r\n";
    for (int i = 0; i < CharCard::kCharacters; ++i) {
        // Entry i stands for the character with code point i + 32, so entry 0 is the space.
        const char16_t c = static_cast<char16_t>(i + 32);
        const CharRect& r = card.rects[i];
        text += u" \"";
        // A quote or backslash gets a backslash before it inside the quoted key.
        if (c == u'"' || c == u'\\')
            text += u'\\';
        text += c;
        text += u"\" => %[\r\n";
        text += u"  \"left\" => int " + decimal(r.left) + u",\r\n";
        text += u"  \"top\" => int " + decimal(r.top) + u",\r\n";
        // Width and height are computed in 64 bits, so right minus left cannot overflow int32.
        text += u"  \"width\" => int " + decimal(int64_t{r.right} - r.left) + u",\r\n";
        text += u"  \"height\" => int " + decimal(int64_t{r.bottom} - r.top);
        // Every entry except the last ends with a comma.
        text += i + 1 < CharCard::kCharacters ? u"\r\n ],\r\n" : u"\r\n ]\r\n";
    }
    text += u"]\r\n";
    return text;
}

bool saveCardProject(CharCard& card) {
    // Without an image there is no file name to build, and this counts as success.
    if (!card.hasImage())
        return true;
    const std::string path = besideImage(card.imagePath, ".acd");
    // beforeSave runs first; when it returns false, nothing is written.
    return card.projectFile.beforeSave(path) && writeFileSafely(path, writeCardProject(card));
}

bool exportCardDictionary(const CharCard& card) {
    if (!card.hasImage())
        return true;
    return writeFileSafely(besideImage(card.imagePath, ".kad"),
                           utf16leWithBom(buildCardDictionary(card)));
}

LoadResult loadCardProject(CharCard& card) {
    std::vector<uint8_t> bytes;
    LoadResult result;
    // One byte more than a whole file tells a longer one.
    if (readWholeFile(besideImage(card.imagePath, ".acd"), bytes, kCardProjectSize + 1)) {
        result.condition = readCardProject(bytes.data(), bytes.size(), card)
                               ? FileCondition::Whole
                               : FileCondition::Damaged;
        // Counts whole 16-byte rectangles within the project size; for example, 40 bytes give 2.
        result.records = static_cast<int64_t>(std::min(bytes.size(), kCardProjectSize) / 16);
    }
    // The project file state is told of every load, including loads where the file could not be
    // read.
    card.projectFile.loaded(result);
    return result;
}

} // namespace quorvale
