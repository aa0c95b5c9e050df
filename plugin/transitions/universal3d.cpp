#include "universal3d.h"

#include "../buffer.h"
#include "../image_rows.h"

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
                                                         tjs_int height, bool hsb, bool gather,
                                                         iTVPScanLineProvider* rule)
    : tTVPTransHandlerBase(duration, width, height), gather_(gather) {
    const int64_t pixels = static_cast<int64_t>(width) * height;
    work_ = allocateBuffer<uint32_t>(pixels);
    rule_ = allocateBuffer<uint32_t>(pixels);
    scratch_ = allocateBuffer<uint32_t>(flightScratchValues(width));
    for (tjs_int y = 0; y < height; ++y) {
        const uint32_t* source = readableRow(rule, y);
        uint32_t* entries = rule_.get() + static_cast<size_t>(y) * width;
        for (tjs_int x = 0; x < width; ++x)
            entries[x] = hsb ? hsbRuleEntry(source[x]) : source[x];
    }
    fillFlightTables(tables_);
}

tjs_error TVP_STDCALL tTVP3duniversalTransHandler::startUpdate(tjs_uint64 tick) {
    advanceClock(tick);
    if (phase_ != previousPhase_)
        stale_ = true;
    previousPhase_ = phase_;
    return TVP_S_TRUE;
}

tjs_error TVP_STDCALL tTVP3duniversalTransHandler::processRegion(tTVPDivisibleData* region) {
    if (stale_) {
        ImageRows first(region->first), second(region->second);
        FlightFrame frame;
        frame.moving = gather_ ? &second : &first;
        frame.background = gather_ ? &first : &second;
        frame.rule = rule_.get();
        frame.tables = &tables_;
        frame.width = width_;
        frame.height = height_;
        frame.phase = phase_;
        frame.gather = gather_;
        rebuildFlight(frame, work_.get(), scratch_.get());
        stale_ = false;
    }
    if (region->width <= 0)
        return TVP_S_OK;
    for (tjs_int i = 0; i < region->height; ++i) {
        uint32_t* target = writableRow(region->destination, region->destinationY + i);
        std::memcpy(target + region->destinationX,
                    work_.get() + static_cast<size_t>(region->y + i) * width_ + region->x,
                    sizeof(uint32_t) * region->width);
    }
    return TVP_S_OK;
}

iTVPBaseTransHandler*
tTVP3duniversalTransHandlerProvider::makeHandler(iTVPSimpleOptionProvider* options,
                                                 iTVPSimpleImageProvider* imageLoader,
                                                 ScopedVariant&, const HandlerBasics& basics) {
    const bool hsb = optionIs(options, u"type", u"HSB");
    const bool gather = optionIs(options, u"type2", u"CENTER");
    const tjs_char* ruleName = nullptr;
    if (options->readString(u"rule", &ruleName) < 0 || !imageLoader)
        return nullptr;
    iTVPScanLineProvider* rule = nullptr;
    if (imageLoader->openImage(ruleName, 32, 0x02FFFFFF, static_cast<tjs_uint>(basics.width),
                               static_cast<tjs_uint>(basics.height), &rule) < 0 ||
        !rule)
        return nullptr;
    ImageReference release(rule);
    return new tTVP3duniversalTransHandler(basics.duration, basics.width, basics.height, hsb,
                                           gather, rule);
}

} // namespace tavrelle
