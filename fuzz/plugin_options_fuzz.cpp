// Transitions as a script and an engine may drive them: any option names the
// transitions read with any text values, any image size, rule images of the
// size asked or of another size, sources of the handler's size, narrower,
// shorter or larger, images padded or bottom-up, and regions anywhere
// (overhanging the image or the destination, or wholly outside). Creation
// and a few frames must neither crash nor touch memory outside the images.
// Nothing may be thrown out of the plug-in. Every region, written into a
// destination with canary pixels around it, must succeed and change only
// the pixels of the region that lie in both the image and the destination,
// to the whole frame's pixels there (for "zoomfade", whose samples follow
// the region's source offsets, when those are the region's own position);
// when a source is smaller than the image it must fail without writing.
#include "host_image.h"
#include "transition_run.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace tavrelle_host;

const char* const kTransitions[] = {"zoomfade", "blurfade", "scanline", "3duniversal"};
const char* const kOptionNames[] = {"time",   "blur1", "blur2", "blur1x", "blur1y", "blur2x",
                                    "blur2y", "zoom1", "zoom2", "rule",   "type",   "type2"};

/// Bytes of the input before the option records.
constexpr size_t kHeader = 28;

/// What the region destination holds before each region.
constexpr uint32_t kCanary = 0xC0FFEE11u;

/// Serves any rule name: an image whose size differs from the one asked by
/// up to -4..+3 in each direction (as the input says), with pixels from the
/// input; fails for a size of 0 or less. (The engine's loader tiles a
/// smaller picture up to the size asked for; a plug-in must refuse the
/// smaller image this one hands out, not read past its end.)
class FuzzImageLoader : public iTVPSimpleImageProvider {
public:
    FuzzImageLoader(uint8_t sizeCode, const uint8_t* data, size_t size)
        : sizeCode_(sizeCode), data_(data), size_(size) {}

    tjs_error TJS_INTF_METHOD openImage(const tjs_char*, tjs_int, tjs_uint32, tjs_uint width,
                                        tjs_uint height, iTVPScanLineProvider** image) override {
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

/// Ends the run with `what` when `ok` is false.
void require(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_plugin_options: %s\n", what);
    std::abort();
}

/// A source picture of `width` x `height` with pixels from `seed`.
Picture sourcePicture(int width, int height, uint32_t seed, uint32_t step) {
    Picture picture(width, height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = seed + static_cast<uint32_t>(i) * step;
    return picture;
}

/// Checks the destination of one region (its padding pixels included)
/// against the region's rectangle, in 64-bit arithmetic of its own: inside
/// the image (width x height) and the destination, a pixel of `whole` (or
/// any pixel when `whole` is null); everywhere else the canary.
void checkRegion(HostImage& destination, int padding, const tTVPDivisibleData& region, int width,
                 int height, const Picture* whole) {
    for (int v = 0; v < destination.height(); ++v) {
        const uint32_t* row = destination.row(v);
        for (int k = 0; k < padding; ++k)
            require(row[destination.width() + k] == kCanary, "written past the end of a row");
        for (int u = 0; u < destination.width(); ++u) {
            const int64_t j = int64_t{u} - region.destinationX;
            const int64_t i = int64_t{v} - region.destinationY;
            const int64_t x = region.x + j, y = region.y + i;
            const bool inside = j >= 0 && j < region.width && i >= 0 && i < region.height &&
                                x >= 0 && x < width && y >= 0 && y < height;
            if (!inside)
                require(row[u] == kCanary, "written outside the region");
            else if (whole)
                require(row[u] == whole->at(static_cast<int>(x), static_cast<int>(y)),
                        "region differs from the whole frame");
        }
    }
}

Session& session() {
    // Destroyed at exit, which also removes its private copy of the plug-in.
    static Session instance(TAVRELLE_PLUGIN_PATH);
    return instance;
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
    // Bit 0: sources bottom-up; bit 1: destinations bottom-up; bits 2-3:
    // padding pixels after every row (0..3); bits 4-5: sources of the
    // handler's size, one column narrower, one row shorter, or one larger
    // each way; bit 6: the region's source offsets are its own x and y.
    const uint8_t layout = data[27];
    const bool sourcesBottomUp = layout & 1;
    const bool destinationsBottomUp = layout & 2;
    const int padding = (layout >> 2) & 3;
    const int sourceShape = (layout >> 4) & 3;
    const bool sourcesAtTheRegion = layout & 0x40;
    const int sourceWidth = std::max(width + (sourceShape == 1 ? -1 : sourceShape == 3), 0);
    const int sourceHeight = std::max(height + (sourceShape == 2 ? -1 : sourceShape == 3), 0);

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
    const Creation creation = createHandler(session().engine().provider(transition), &options,
                                            &loader, width, height, width, height);
    require(HostImage::liveSharedCount() == 0, "the rule image was not released");
    if (creation.result != 0)
        return 0;
    TransitionRun run(creation.handler);
    HostImage first(sourcePicture(sourceWidth, sourceHeight, 0x80000000u, 2654435761u), padding,
                    sourcesBottomUp);
    HostImage second(sourcePicture(sourceWidth, sourceHeight, 0, 40503u), padding, sourcesBottomUp);
    HostImage destination(width, height, padding, destinationsBottomUp);
    // The stand-in's images abort on a row outside them and ASan reports a
    // read or write past the last stored row; past the end of any other row
    // of the region destination, a write shows in its padding canaries or
    // lands on a pixel that checkRegion looks at.
    HostImage regionDestination(destinationWidth, destinationHeight, padding, destinationsBottomUp);
    const bool sourcesFit = sourceWidth >= width && sourceHeight >= height;
    // "zoomfade" samples from the region's own source offsets; the others
    // give every pixel of a region as the whole frame has it.
    const bool likeWholeFrame = std::strcmp(transition, "zoomfade") != 0 || sourcesAtTheRegion;
    for (int f = 0; f < frames; ++f) {
        run.frame(static_cast<tjs_uint64>(f) * 97, first, second, destination, 1 + f % 3);
        const Picture whole = destination.picture();
        regionDestination.assign(Picture(destinationWidth, destinationHeight, kCanary));
        for (int v = 0; v < destinationHeight; ++v)
            std::fill_n(regionDestination.row(v) + destinationWidth, padding, kCanary);
        tTVPDivisibleData region = {fields[0], fields[1], fields[2], fields[3], &regionDestination,
                                    fields[4], fields[5], &first,    fields[6], fields[7],
                                    &second,   fields[8], fields[9]};
        if (sourcesAtTheRegion) {
            region.firstX = region.secondX = region.x;
            region.firstY = region.secondY = region.y;
        }
        const tTVPDivisibleData asked = region;
        const tjs_error result = run.handler()->processRegion(&region);
        require(std::memcmp(&region, &asked, sizeof region) == 0, "the region record was changed");
        if (!sourcesFit) {
            require(result == TJS_E_FAIL, "a source too small was not refused");
            checkRegion(regionDestination, padding, asked, 0, 0, nullptr);
            continue;
        }
        require(result == TJS_S_OK, "a region failed");
        checkRegion(regionDestination, padding, asked, width, height,
                    likeWholeFrame ? &whole : nullptr);
    }
    return 0;
}
