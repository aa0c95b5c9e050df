// Writing textset.ks: a header naming the resolution, one macro per style
// with a "position" tag, "@return", then the text kept from the file read.
#pragma once

#include "text_box_document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

/// The file's text, lines ending in CR LF, styles in table order.
std::u16string buildTextset(const TextBoxDocument& document);

/// The file's bytes: the byte-order mark FF FE, then the text as UTF-16LE.
std::vector<uint8_t> writeTextset(const TextBoxDocument& document);

/// Where export writes: the file last read, or, before any was read,
/// "textset.ks" in `startDirectory` (which ends with a separator); that
/// name is then kept for later exports.
const std::string& settleTextsetPath(TextBoxDocument& document, const std::string& startDirectory);

/// Writes the file there, whole or not at all (an old file stays intact on
/// failure). True on success; nothing is unsaved then.
bool exportTextset(TextBoxDocument& document, const std::string& startDirectory);

} // namespace quorvale
