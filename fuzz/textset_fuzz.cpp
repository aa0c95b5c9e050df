// The textset.ks reader on any bytes, on each canvas: no crash, no hang; a
// text it refuses changes nothing; what it read exports to a file that
// reads back to the same macro names, resolution and kept text.
#include "textbox/textset_reader.h"
#include "textbox/textset_writer.h"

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
        check(again.resolutionEntry == document.resolutionEntry);
        check(again.tailText == document.tailText);
    }
    return 0;
}
