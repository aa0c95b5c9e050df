// The ".acd" reader on any bytes (an empty file without any to point at
// too), then the dictionary built from what it read; what it wrote reads
// back whole to the same rectangles.
#include "charcard/card_files.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quorvale::CharCard card;
    const bool whole = quorvale::readCardProject(size == 0 ? nullptr : data, size, card);
    if (whole != (size == quorvale::kCardProjectSize))
        std::abort();
    const std::vector<uint8_t> written = quorvale::writeCardProject(card);
    if (written.size() != quorvale::kCardProjectSize)
        std::abort();
    quorvale::CharCard again;
    if (!quorvale::readCardProject(written.data(), written.size(), again) ||
        again.rects != card.rects)
        std::abort();
    const std::u16string text = quorvale::buildCardDictionary(card);
    if (text.empty())
        std::abort();
    return 0;
}
