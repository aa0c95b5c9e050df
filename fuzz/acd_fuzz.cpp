// The ".acd" reader on any bytes, then the dictionary built from what it read.
#include "charcard/card_files.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quorvale::CharCard card;
    quorvale::readCardProject(data, size, card);
    const std::vector<uint8_t> written = quorvale::writeCardProject(card);
    if (written.size() != quorvale::kCardProjectSize)
        std::abort();
    const std::u16string text = quorvale::buildCardDictionary(card);
    if (text.empty())
        std::abort();
    return 0;
}
