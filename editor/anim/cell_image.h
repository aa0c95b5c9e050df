// The optional cell image beside an animation's base image.
#pragma once

#include <string>
#include <vector>

namespace quorvale {

/// The paths tried for the cell image of `imagePath`, in order: its stem
/// (the path without its last four characters) with "_a" and ".png",
/// ".bmp", ".jpg".
std::vector<std::string> cellImageCandidates(const std::string& imagePath);

} // namespace quorvale
