/*
 * Resets the card for a new image, clearing every rectangle and any remembered damaged project
 * file.
 */
#include "char_card.h"

namespace quorvale {

void CharCard::startImage(const std::string& path, bool loaded) {
    *this = CharCard();
    imagePath = path;
    imageLoaded = loaded;
}

} // namespace quorvale
