#include "scanline.h"

#include "../buffer.h"
#include "../image_rows.h"

#include <algorithm>
#include <cstring>

namespace tavrelle {

tjs_error TJS_INTF_METHOD tTVPScanLineTransHandler::startUpdate(tjs_uint64 tick) {
    advanceClock(tick);
    split_ = static_cast<tjs_int>(static_cast<int64_t>(width_) * phase_ / 255);
    return TVP_S_TRUE;
}

void scanLineRow(const uint32_t* first, const uint32_t* second, uint32_t* out, tjs_int row,
                 tjs_int x, tjs_int count, tjs_int width, tjs_int split) {
    // Columns c in [x, x + count), 0 <= x, x + count <= width, 0 <= split <=
    // width. An even row shows the second image left of the boundary and the
    // first image moved right by the split; an odd row the first image moved
    // left by it, then the second image. Pointers are formed only for the
    // parts that are copied, so each stays inside its row.
    const bool even = row % 2 == 0;
    const tjs_int boundary = even ? split : width - split;
    // boundary - x lies within -width..width: no overflow.
    const tjs_int leading = std::clamp(boundary - x, 0, count);
    const tjs_int trailing = count - leading;
    if (leading > 0) {
        // Odd row: x + leading <= width - split, so x + split < width.
        const uint32_t* left = even ? second + x : first + (x + split);
        std::memcpy(out, left, sizeof(uint32_t) * leading);
    }
    if (trailing > 0) {
        // Even row: x + leading >= split, so the first-image column is 0..width.
        const uint32_t* right = even ? first + (x + leading - split) : second + (x + leading);
        std::memcpy(out + leading, right, sizeof(uint32_t) * trailing);
    }
}

tjs_error tTVPScanLineTransHandler::produceRegion(const tTVPDivisibleData& region) {
    for (tjs_int i = 0; i < region.height; ++i) {
        const tjs_int row = region.y + i;
        uint32_t* out = nullptr;
        const uint32_t* first = nullptr;
        const uint32_t* second = nullptr;
        tjs_error result = writableRow(region.destination, region.destinationY + i, out);
        if (result == TVP_S_OK)
            result = readableRow(region.first, row, first);
        if (result == TVP_S_OK)
            result = readableRow(region.second, row, second);
        if (result != TVP_S_OK)
            return result;
        scanLineRow(first, second, out + region.destinationX, row, region.x, region.width, width_,
                    split_);
    }
    return TVP_S_OK;
}

iTVPBaseTransHandler* tTVPScanLineTransHandlerProvider::makeHandler(iTVPSimpleOptionProvider*,
                                                                    iTVPSimpleImageProvider*,
                                                                    ScopedVariant&,
                                                                    const HandlerBasics& basics) {
    return newHandler<tTVPScanLineTransHandler>(basics.duration, basics.width, basics.height);
}

} // namespace tavrelle
