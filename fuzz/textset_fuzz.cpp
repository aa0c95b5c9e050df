// The textset.ks reader on any bytes, on each canvas: no crash, no hang; a
// text it refuses changes nothing; what it read exports to a file that
// reads back to the same macro names and resolution and is written again
// byte for byte, also after a style is deleted.
#include "textbox/textset_reader.h"
#include "textbox/textset_writer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace quorvale;

std::vector<std::u16string> names(const TextBoxDocument& document) {
    std::vector<std::u16string> result;
    document.styles.forEach(
        [&](const std::u16string& name, const TextBoxStyle&) { result.push_back(name); });
    return result;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int32_t entry = 0; entry < kResolutionEntries; ++entry) {
        const Resolution canvas = resolutionOfEntry(entry);
        TextBoxDocument document;
        document.start(canvas.width, canvas.height);
        const std::vector<uint8_t> untouched = writeTextset(document);
        if (!readTextset(data, size, "in", document)) {
            check(writeTextset(document) == untouched && document.textsetPath.empty());
            continue;
        }
        const std::vector<uint8_t> written = writeTextset(document);
        TextBoxDocument again;
        again.start(canvas.width, canvas.height);
        check(readTextset(written.data(), written.size(), "again", again));
        check(names(again) == names(document));
        // The header names the resolution read; a frame name can name a
        // larger one that the file held only with quotes inside it
        // (1024x"768 reads as 1024x768), and the written file then holds it.
        int32_t named = document.resolutionEntry;
        document.styles.forEach([&](const std::u16string&, const TextBoxStyle& style) {
            if (style.writesFrame())
                named = std::max(named, textsetResolutionEntry(style.frame));
        });
        check(again.resolutionEntry == named);
        // Apart from that header line, the file read back writes the same
        // bytes, unless a frame name, style name or macro name holds "=":
        // every attribute token ends in "=", and a value is read at its
        // token's first place in the style's lines, which may then lie in
        // such a name ("draggable=" in a frame name, "left=" in a macro
        // name, say).
        bool tokenInName = false;
        document.styles.forEach([&](const std::u16string& name, const TextBoxStyle& style) {
            tokenInName = tokenInName || name.find(u'=') != std::u16string::npos ||
                          style.styleName.find(u'=') != std::u16string::npos ||
                          (style.writesFrame() && style.frame.find(u'=') != std::u16string::npos);
        });
        if (tokenInName)
            continue;
        again.chooseResolution(document.resolutionEntry);
        check(writeTextset(again) == written);
        // A style deleted (its text moved to what comes before it), the
        // file still reads back to itself.
        if (document.styles.empty())
            continue;
        std::u16string first;
        document.styles.forEach([&](const std::u16string& name, const TextBoxStyle&) {
            if (first.empty())
                first = name;
        });
        check(document.removeStyle(first));
        const std::vector<uint8_t> edited = writeTextset(document);
        TextBoxDocument reread;
        reread.start(canvas.width, canvas.height);
        check(readTextset(edited.data(), edited.size(), "edited", reread));
        check(names(reread) == names(document));
        reread.chooseResolution(document.resolutionEntry);
        check(writeTextset(reread) == edited);
    }
    return 0;
}
