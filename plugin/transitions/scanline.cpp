#include "scanline.h"

#include "../buffer.h"
#include "../image_rows.h"

#include <algorithm>

namespace tavrelle {

tjs_error TJS_INTF_METHOD tTVPScanLineTransHandler::startUpdate(tjs_uint64 tick) {
    advanceClock(tick);
    split_ = static_cast<tjs_int>(static_cast<int64_t>(width_) * phase_ / 255);
    return TVP_S_TRUE;
}

void scanLineRow(const ScanLineRows& rows, uint32_t* out, tjs_int row, tjs_int x, tjs_int count,
                 tjs_int width, tjs_int split, CopyRowFunction copy) {
    // Columns c in [x, x + count), 0 <= x, x + count <= width, 0 <= split <=
    // width. An even row shows the second image left of the boundary and the
    // first image moved right by the split; an odd row the first image moved
    // left by it, then the second image. Pointers are formed only for the
    // parts that are copied, so each stays inside its row; the rows two
    // below have the same parity, so the same columns of them come next.
    const bool even = row % 2 == 0;
    const tjs_int boundary = even ? split : width - split;
    // boundary - x lies within -width..width: no overflow.
    const tjs_int leading = std::clamp(boundary - x, 0, count);
    const tjs_int trailing = count - leading;
    const auto at = [](const uint32_t* pixels, tjs_int column) {
        return pixels ? pixels + column : nullptr;
    };
    if (leading > 0) {
        // Odd row: x + leading <= width - split, so x + split < width.
        if (even)
            copy(rows.second + x, out, leading, at(rows.secondAhead, x));
        else
            copy(rows.first + (x + split), out, leading, at(rows.firstAhead, x + split));
    }
    if (trailing > 0) {
        // Even row: x + leading >= split, so the first-image column is 0..width.
        const tjs_int column = even ? x + leading - split : x + leading;
        if (even)
            copy(rows.first + column, out + leading, trailing, at(rows.firstAhead, column));
        else
            copy(rows.second + column, out + leading, trailing, at(rows.secondAhead, column));
    }
}

tjs_error tTVPScanLineTransHandler::produceRegion(const tTVPDivisibleData& region) {
    // Each row's source rows are asked for kScanLineAhead rows earlier, as
    // the rows ahead, and kept for its turn; the first rows of a region, and
    // any whose request failed then, are asked for at their turn (which
    // reports the failure). The last rows of a region ask for rows below
    // it, inside the image.
    const uint32_t* fetchedFirst[kScanLineAhead] = {};
    const uint32_t* fetchedSecond[kScanLineAhead] = {};
    for (tjs_int i = 0; i < region.height; ++i) {
        const tjs_int row = region.y + i;
        const int slot = i % kScanLineAhead;
        uint32_t* out = nullptr;
        ScanLineRows rows;
        rows.first = fetchedFirst[slot];
        rows.second = fetchedSecond[slot];
        tjs_error result = writableRow(region.destination, region.destinationY + i, out);
        if (result == TVP_S_OK && !rows.first)
            result = readableRow(region.first, row, rows.first);
        if (result == TVP_S_OK && !rows.second)
            result = readableRow(region.second, row, rows.second);
        if (result != TVP_S_OK)
            return result;
        fetchedFirst[slot] = fetchedSecond[slot] = nullptr;
        if (row + kScanLineAhead < height_ &&
            readableRow(region.first, row + kScanLineAhead, rows.firstAhead) == TVP_S_OK &&
            readableRow(region.second, row + kScanLineAhead, rows.secondAhead) == TVP_S_OK) {
            fetchedFirst[slot] = rows.firstAhead;
            fetchedSecond[slot] = rows.secondAhead;
        } else {
            rows.firstAhead = rows.secondAhead = nullptr;
        }
        scanLineRow(rows, out + region.destinationX, row, region.x, region.width, width_, split_,
                    copyRow);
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
