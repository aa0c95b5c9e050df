// Names of the files that belong to an opened image.
#pragma once

#include <string>

namespace quorvale {

/// The image's full path with its last four characters removed and
/// `extension` (".acd", ".kasd", ...) appended: a.png gives a.kasd. The path
/// is UTF-8; characters, not bytes, are removed.
std::string besideImage(const std::string& imagePath, const std::string& extension);

/// The image's full path without its last four characters.
std::string imageStem(const std::string& imagePath);

} // namespace quorvale
