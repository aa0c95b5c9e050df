#include "scanline.h"

#include <algorithm>
#include <cstring>

namespace tavrelle {

tjs_error TVP_STDCALL tTVPScanLineTransHandler::startUpdate(tjs_uint64 tick) {
    advanceClock(tick);
    split_ = static_cast<tjs_int>(static_cast<int64_t>(width_) * phase_ / 255);
    return TVP_S_TRUE;
}

void scanLineRow(const uint32_t* first, const uint32_t* second, uint32_t* out, tjs_int row,
                 tjs_int x, tjs_int count, tjs_int width, tjs_int split) {
    // Columns c in [x, x + count). An even row shows the second image left of
    // the split and the first image moved right by it; an odd row the first
    // image moved left by it, then the second image.
    const tjs_int boundary = (row % 2 == 0) ? split : width - split;
    const tjs_int leading = std::clamp(boundary - x, 0, count);
    const tjs_int trailing = count - leading;
    const uint32_t* left = (row % 2 == 0) ? second + x : first + (x + split);
    const uint32_t* right = (row % 2 == 0) ? first + (x + leading - split) : second + (x + leading);
    if (leading > 0)
        std::memcpy(out, left, sizeof(uint32_t) * leading);
    if (trailing > 0)
        std::memcpy(out + leading, right, sizeof(uint32_t) * trailing);
}

tjs_error TVP_STDCALL tTVPScanLineTransHandler::processRegion(tTVPDivisibleData* region) {
    if (region->width <= 0)
        return TVP_S_OK;
    for (tjs_int i = 0; i < region->height; ++i) {
        const tjs_int row = region->y + i;
        uint32_t* out = writableRow(region->destination, region->destinationY + i);
        scanLineRow(readableRow(region->first, row), readableRow(region->second, row),
                    out + region->destinationX, row, region->x, region->width, width_, split_);
    }
    return TVP_S_OK;
}

iTVPBaseTransHandler* tTVPScanLineTransHandlerProvider::makeHandler(iTVPSimpleOptionProvider*,
                                                                    iTVPSimpleImageProvider*,
                                                                    ScopedVariant&,
                                                                    const HandlerBasics& basics) {
    return new tTVPScanLineTransHandler(basics.duration, basics.width, basics.height);
}

} // namespace tavrelle
