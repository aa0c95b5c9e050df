#include "universal3d.h"

#include "../buffer.h"
#include "../image_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace tavrelle {
namespace {

/// Drops the rule image's reference when creation ends, on every path.
class ImageReference {
public:
    explicit ImageReference(iTVPScanLineProvider* image) : image_(image) {}
    ~ImageReference() {
        if (image_)
            image_->releaseReference();
    }
    ImageReference(const ImageReference&) = delete;
    ImageReference& operator=(const ImageReference&) = delete;

private:
    iTVPScanLineProvider* image_;
};

/// True when option `name` is present and its text is exactly `keyword`.
bool optionIs(iTVPSimpleOptionProvider* options, const tjs_char* name, const tjs_char* keyword) {
    const tjs_char* text = nullptr;
    if (options->readString(name, &text) < 0 || !text)
        return false;
    return std::char_traits<tjs_char>::length(text) ==
               std::char_traits<tjs_char>::length(keyword) &&
           std::char_traits<tjs_char>::compare(text, keyword,
                                               std::char_traits<tjs_char>::length(keyword)) == 0;
}

} // namespace

tTVP3duniversalTransHandler::tTVP3duniversalTransHandler(tjs_uint64 duration, tjs_int width,
                                                         tjs_int height, bool gather)
    : tTVPTransHandlerBase(duration, width, height), gather_(gather), firstRows_(height),
      secondRows_(height) {
    const int64_t pixels = static_cast<int64_t>(width) * height;
    work_ = allocateBuffer<uint32_t>(pixels);
    rule_ = allocateBuffer<uint32_t>(pixels);
    scratch_ = allocateBuffer<uint32_t>(flightScratchValues(width));
    fillFlightTables(tables_);
}

tjs_error tTVP3duniversalTransHandler::readRule(iTVPScanLineProvider* rule, bool hsb) {
    for (tjs_int y = 0; y < height_; ++y) {
        const uint32_t* source = nullptr;
        const tjs_error result = readableRow(rule, y, source);
        if (result != TVP_S_OK)
            return result;
        uint32_t* entries = rule_.get() + static_cast<size_t>(y) * width_;
        for (tjs_int x = 0; x < width_; ++x)
            entries[x] = hsb ? hsbRuleEntry(source[x]) : source[x];
    }
    return TVP_S_OK;
}

bool tTVP3duniversalTransHandler::indexable(tjs_int width, tjs_int height) {
    // The rebuild tests every target in 64 bits and keeps those inside as
    // 32-bit indices: it needs fewer than 2^31 pixels. (The
    // buffers, below 2^32 bytes each, hold fewer than 2^30; asking here
    // refuses larger sizes before any rule image is loaded.)
    return width >= 0 && height >= 0 && static_cast<int64_t>(width) * height <= INT32_MAX;
}

tjs_error TJS_INTF_METHOD tTVP3duniversalTransHandler::startUpdate(tjs_uint64 tick) {
    advanceClock(tick);
    // A frame left unfinished by the last update starts again, so that
    // every frame comes from the images of one update; a finished one is
    // kept while the phase stays.
    if (phase_ != previousPhase_ || progress_.rows < height_)
        stale_ = true;
    previousPhase_ = phase_;
    return TVP_S_TRUE;
}

FlightFrame tTVP3duniversalTransHandler::frame() {
    FlightFrame frame;
    frame.moving = gather_ ? &secondRows_ : &firstRows_;
    frame.background = gather_ ? &firstRows_ : &secondRows_;
    frame.rule = rule_.get();
    frame.tables = &tables_;
    frame.width = width_;
    frame.height = height_;
    frame.phase = phase_;
    frame.gather = gather_;
    return frame;
}

tjs_error tTVP3duniversalTransHandler::finishRows(const tTVPDivisibleData& region,
                                                  tjs_int finished) {
    const FlightFrame flight = frame();
    const int rows = flightRowsToFinish(flight, finished);
    iTVPScanLineProvider* moving = gather_ ? region.second : region.first;
    iTVPScanLineProvider* background = gather_ ? region.first : region.second;
    ImageRows& movingRows = gather_ ? secondRows_ : firstRows_;
    ImageRows& backgroundRows = gather_ ? firstRows_ : secondRows_;
    // Every row the band reads, before it starts: a failing request leaves
    // the work image as far as it was.
    tjs_error result = movingRows.fetch(moving, progress_.rows, rows);
    if (result == TVP_S_OK)
        result =
            backgroundRows.fetch(background, progress_.copied, flightBackgroundRows(flight, rows));
    if (result != TVP_S_OK)
        return result;
    rebuildFlightRows(flight, frameTables_, work_.get(), scratch_.get(), progress_, rows);
    return TVP_S_OK;
}

tjs_error tTVP3duniversalTransHandler::produceRegion(const tTVPDivisibleData& region) {
    if (stale_) {
        fillFrameTables(frameTables_, frame());
        progress_ = FlightProgress{};
        stale_ = false;
    }
    // Band by band, the region's rows are copied out as soon as they are
    // done, while they are still in the cache: a frame asked for whole does
    // the work of one asked for in the engine's stripes.
    constexpr tjs_int kBandRows = 8;
    const tjs_int end = region.y + region.height;
    for (tjs_int y = region.y; y < end;) {
        if (flightFinishedRows(frame(), progress_.rows) <= y) {
            const tjs_error result = finishRows(region, std::min(end, y + kBandRows));
            if (result != TVP_S_OK)
                return result;
        }
        const tjs_int last = std::min<tjs_int>(end, flightFinishedRows(frame(), progress_.rows));
        for (; y < last; ++y) {
            uint32_t* target = nullptr;
            const tjs_error result =
                writableRow(region.destination, region.destinationY + (y - region.y), target);
            if (result != TVP_S_OK)
                return result;
            std::memcpy(target + region.destinationX,
                        work_.get() + static_cast<size_t>(y) * width_ + region.x,
                        sizeof(uint32_t) * region.width);
        }
    }
    return TVP_S_OK;
}

iTVPBaseTransHandler*
tTVP3duniversalTransHandlerProvider::makeHandler(iTVPSimpleOptionProvider* options,
                                                 iTVPSimpleImageProvider* imageLoader,
                                                 ScopedVariant&, const HandlerBasics& basics) {
    const bool hsb = optionIs(options, u"type", u"HSB");
    const bool gather = optionIs(options, u"type2", u"CENTER");
    // Refused before the rule image is asked for: nothing to release.
    if (!tTVP3duniversalTransHandler::indexable(basics.width, basics.height))
        return nullptr;
    const tjs_char* ruleName = nullptr;
    if (options->readString(u"rule", &ruleName) < 0 || !imageLoader)
        return nullptr;
    iTVPScanLineProvider* rule = nullptr;
    if (imageLoader->openImage(ruleName, 32, 0x02FFFFFF, static_cast<tjs_uint>(basics.width),
                               static_cast<tjs_uint>(basics.height), &rule) < 0 ||
        !rule)
        return nullptr;
    ImageReference release(rule);
    // The engine's loader tiles a smaller picture up to the size asked for
    // and hands a larger one over at its own size: the rule map is its
    // top-left width x height. One smaller than asked would be read past
    // its end.
    tjs_int ruleWidth = 0, ruleHeight = 0;
    if (imageSize(rule, ruleWidth, ruleHeight) != TVP_S_OK || ruleWidth < basics.width ||
        ruleHeight < basics.height)
        return nullptr;
    auto* handler = newHandler<tTVP3duniversalTransHandler>(basics.duration, basics.width,
                                                            basics.height, gather);
    if (!handler)
        return nullptr;
    if (handler->readRule(rule, hsb) != TVP_S_OK) {
        handler->releaseReference();
        return nullptr;
    }
    return handler;
}

} // namespace tavrelle
