// Small textset.ks texts for the reader and writer tests.
#pragma once

#include "common/little_endian.h"
#include "textbox/textset_reader.h"

#include <string>
#include <vector>

namespace quorvale_test {

/// The three header lines and the empty line the editor writes.
inline std::u16string textsetHeader(const std::u16string& resolution) {
    const std::u16string separator =
        u";------------------------------------------------------------\r\n";
    return separator + u";" + resolution + u"文字框设定文件\r\n" + separator + u"\r\n";
}

/// Reads `text` (written with a byte-order mark) into `document`.
inline bool readText(const std::u16string& text, quorvale::TextBoxDocument& document,
                     const std::string& path = "/data/game/textset.ks") {
    const std::vector<uint8_t> bytes = quorvale::utf16leWithBom(text);
    return quorvale::readTextset(bytes.data(), bytes.size(), path, document);
}

/// A document as the page starts it on a canvas of that size.
inline quorvale::TextBoxDocument startedDocument(int32_t width = 640, int32_t height = 480) {
    quorvale::TextBoxDocument document;
    document.start(width, height);
    return document;
}

} // namespace quorvale_test
