// Transition options as a script may give them: any names the transitions
// read, any text values, any image size; creation and a few frames must
// neither crash nor read outside the images.
#include "host_image.h"
#include "transition_run.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace tavrelle_host;

const char* const kTransitions[] = {"zoomfade", "blurfade", "scanline", "3duniversal"};
const char* const kOptionNames[] = {"time",   "blur1", "blur2", "blur1x", "blur1y", "blur2x",
                                    "blur2y", "zoom1", "zoom2", "rule",   "type",   "type2"};

/// Serves any rule name at the size asked, with pixels from the input.
class FuzzImageLoader : public iTVPSimpleImageProvider {
public:
    FuzzImageLoader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    tjs_error TVP_STDCALL openImage(const tjs_char*, tjs_int, tjs_uint32, tjs_uint width,
                                    tjs_uint height, iTVPScanLineProvider** image) override {
        if (size_ == 0 || width == 0 || height == 0 || width > 64 || height > 64)
            return -1;
        Picture picture(static_cast<int>(width), static_cast<int>(height));
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = 0x01010101u * data_[i % size_] ^ static_cast<uint32_t>(i * 7919);
        *image = HostImage::createShared(picture);
        return 0;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

Session& session() {
    static Session* instance = new Session(TAVRELLE_PLUGIN_PATH);
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || !session().ok())
        return 0;
    const char* transition = kTransitions[data[0] % 4];
    const int width = 1 + data[1] % 24;
    const int height = 1 + data[2] % 24;
    const int frames = data[3] % 6;
    size_t at = 4;

    // The rest: records of (name index, value length, value bytes).
    OptionSet options;
    while (at + 2 <= size) {
        const char* name = kOptionNames[data[at] % 12];
        const size_t length = data[at + 1] % 24;
        at += 2;
        const std::string value(reinterpret_cast<const char*>(data + at),
                                std::min(length, size - at));
        at += value.size();
        if (value.size() == 1 && value[0] == '\0')
            options.setVoid(name);
        else
            options.setText(name, value);
    }

    Creation creation;
    try {
        creation = createHandler(session().engine().provider(transition), &options, nullptr, width,
                                 height, width, height);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (creation.result != 0)
        return 0;
    TransitionRun run(creation.handler);
    Picture a(width, height), b(width, height);
    for (int i = 0; i < width * height; ++i) {
        a.pixels[i] = 0x80000000u + static_cast<uint32_t>(i) * 2654435761u;
        b.pixels[i] = static_cast<uint32_t>(i) * 40503u;
    }
    HostImage first(a), second(b), destination(width, height);
    for (int f = 0; f < frames; ++f)
        run.frame(static_cast<tjs_uint64>(f) * 97, first, second, destination, 1 + f % 3);
    return 0;
}
