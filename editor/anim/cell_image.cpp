/*
 * Lists the cell image file names tried beside an animation's base image: PNG first, then BMP,
 * then JPG.
 */
#include "cell_image.h"

#include "../common/file_names.h"

namespace quorvale {

std::vector<std::string> cellImageCandidates(const std::string& imagePath) {
    const std::string stem = imageStem(imagePath) + "_a";
    return {stem + ".png", stem + ".bmp", stem + ".jpg"};
}

} // namespace quorvale
