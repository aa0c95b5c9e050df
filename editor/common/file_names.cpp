#include "file_names.h"

namespace quorvale {

std::string imageStem(const std::string& imagePath) {
    size_t end = imagePath.size();
    for (int removed = 0; removed < 4 && end > 0; ++removed) {
        --end;
        // Step back over UTF-8 continuation bytes to the start of the character.
        while (end > 0 && (static_cast<unsigned char>(imagePath[end]) & 0xC0) == 0x80)
            --end;
    }
    return imagePath.substr(0, end);
}

std::string besideImage(const std::string& imagePath, const std::string& extension) {
    return imageStem(imagePath) + extension;
}

} // namespace quorvale
