// Reading textset.ks, the KAG macro file of text box styles: UTF-16LE text
// with a three-line header and one ";"-led section per style.
#pragma once

#include "text_box_document.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvale {

/// The text of the file's bytes: UTF-16LE code units, an odd last byte
/// ignored. A byte-order mark stays as the first character.
std::u16string decodeTextset(const uint8_t* data, size_t size);

/// The resolution entry the text names anywhere: 2 when it holds
/// "1024x768", else 1 for "800x600", else 0 for "640x480", else -1.
int32_t textsetResolutionEntry(std::u16string_view text);

/// The value of the first `token` in `section`: the text after it up to the
/// nearest following blank, "]" or line break (CR or LF), or to the end of
/// the section, as a tag's value ends with its line; none when the token is
/// missing.
std::optional<std::u16string_view> attributeValue(std::u16string_view section,
                                                  std::u16string_view token);

/// Reads the bytes of a textset.ks found at `path` into `document`: the
/// resolution it names (the box shows it; it takes effect unless narrower
/// than the canvas), its styles in file order, and every line that is no
/// style's own, to be written back in its place (StyleText, leadText, and
/// tailText: the text after the final "@return" and from the first section
/// without "position" on). A style's attributes are read from its own lines
/// (the ";" name line, "@macro name=", the position tag, "@endmacro"). False, and the document
/// unchanged, when the text names no resolution.
bool readTextset(const uint8_t* data, size_t size, const std::string& path,
                 TextBoxDocument& document);

/// Why a textset.ks was not read.
enum class TextsetProblem {
    None,
    CannotOpen,   ///< the file could not be opened or read
    NotUtf16,     ///< no UTF-16LE byte-order mark, and no resolution read
    NoResolution, ///< UTF-16LE text that names no resolution
};

/// As readTextset on the file's bytes; false also when it cannot be read.
/// When false and `problem` is given, it tells why.
bool readTextsetFile(const std::string& path, TextBoxDocument& document,
                     TextsetProblem* problem = nullptr);

} // namespace quorvale
