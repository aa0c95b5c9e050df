// Transitions as a script and an engine may drive them: any option names the
// transitions read with any text values, any image size, rule images of the
// size asked or of another size, and regions anywhere (overhanging the image
// or the destination, or wholly outside). Creation and a few frames must
// neither crash nor read or write outside the images.
#include "host_image.h"
#include "transition_run.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace tavrelle_host;

const char* const kTransitions[] = {"zoomfade", "blurfade", "scanline", "3duniversal"};
const char* const kOptionNames[] = {"time",   "blur1", "blur2", "blur1x", "blur1y", "blur2x",
                                    "blur2y", "zoom1", "zoom2", "rule",   "type",   "type2"};

/// Bytes of the input before the option records.
constexpr size_t kHeader = 27;

/// Serves any rule name: an image whose size differs from the one asked by
/// up to -4..+3 in each direction (as the input says), with pixels from the
/// input; fails for a size of 0 or less.
class FuzzImageLoader : public iTVPSimpleImageProvider {
public:
    FuzzImageLoader(uint8_t sizeCode, const uint8_t* data, size_t size)
        : sizeCode_(sizeCode), data_(data), size_(size) {}

    tjs_error TVP_STDCALL openImage(const tjs_char*, tjs_int, tjs_uint32, tjs_uint width,
                                    tjs_uint height, iTVPScanLineProvider** image) override {
        ++requests;
        if (!image || width > 64 || height > 64)
            return -1;
        // Bit 3 (bit 7) set: the width (height) is off by the low three bits
        // (the next three) less 4.
        const int w = static_cast<int>(width) + ((sizeCode_ & 0x08) ? (sizeCode_ & 7) - 4 : 0);
        const int h =
            static_cast<int>(height) + ((sizeCode_ & 0x80) ? ((sizeCode_ >> 4) & 7) - 4 : 0);
        if (w <= 0 || h <= 0)
            return -1;
        Picture picture(w, h);
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] =
                (size_ ? 0x01010101u * data_[i % size_] : 0u) ^ static_cast<uint32_t>(i * 7919);
        *image = HostImage::createShared(picture);
        return 0;
    }

    int requests = 0;

private:
    uint8_t sizeCode_;
    const uint8_t* data_;
    size_t size_;
};

/// A region field from two bytes: small values as they are, and the ends
/// of the 16-bit range stretched to the ends of int32, so that sums such as
/// x + width overflow 32 bits.
tjs_int regionField(const uint8_t* bytes) {
    const int16_t value = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
    if (value > 16000)
        return INT32_MAX - (INT16_MAX - value);
    if (value < -16000)
        return INT32_MIN + (value - INT16_MIN);
    return value;
}

Session& session() {
    static Session* instance = new Session(TAVRELLE_PLUGIN_PATH);
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader || !session().ok())
        return 0;
    const char* transition = kTransitions[data[0] % 4];
    const int width = data[1] % 25; // 0..24
    const int height = data[2] % 25;
    const int frames = data[3] % 6;
    const uint8_t ruleSize = data[4];
    const int destinationWidth = data[5] % 33; // 0..32
    const int destinationHeight = data[6] % 33;
    tjs_int fields[10];
    for (int k = 0; k < 10; ++k)
        fields[k] = regionField(data + 7 + 2 * k);

    // The rest: records of (name index, value length, value bytes).
    OptionSet options;
    size_t at = kHeader;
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

    FuzzImageLoader loader(ruleSize, data + kHeader, size - kHeader);
    Creation creation;
    try {
        creation = createHandler(session().engine().provider(transition), &options, &loader, width,
                                 height, width, height);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (HostImage::liveSharedCount() != 0)
        __builtin_trap(); // the rule image was not released
    if (creation.result != 0)
        return 0;
    TransitionRun run(creation.handler);
    Picture a(width, height), b(width, height);
    for (int i = 0; i < width * height; ++i) {
        a.pixels[i] = 0x80000000u + static_cast<uint32_t>(i) * 2654435761u;
        b.pixels[i] = static_cast<uint32_t>(i) * 40503u;
    }
    HostImage first(a), second(b), destination(width, height);
    // The stand-in's images abort on a row outside them; ASan reports a read
    // or write past a row of the last.
    HostImage regionDestination(destinationWidth, destinationHeight);
    for (int f = 0; f < frames; ++f) {
        run.frame(static_cast<tjs_uint64>(f) * 97, first, second, destination, 1 + f % 3);
        tTVPDivisibleData region = {fields[0], fields[1], fields[2], fields[3], &regionDestination,
                                    fields[4], fields[5], &first,    fields[6], fields[7],
                                    &second,   fields[8], fields[9]};
        run.handler()->processRegion(&region);
    }
    return 0;
}
