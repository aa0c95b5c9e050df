// "scanline": even rows of the first image slide right, odd rows left,
// uncovering the second image.
#pragma once

#include "../handler_base.h"
#include "../kernels/row_copy.h"
#include "../provider_base.h"

namespace tavrelle {

class tTVPScanLineTransHandler final : public tTVPTransHandlerBase {
public:
    tTVPScanLineTransHandler(tjs_uint64 duration, tjs_int width, tjs_int height)
        : tTVPTransHandlerBase(duration, width, height) {}

    tjs_error TJS_INTF_METHOD startUpdate(tjs_uint64 tick) override;
    /// It has no buffers (see newHandler).
    bool allocated() const { return true; }

protected:
    tjs_error produceRegion(const tTVPDivisibleData& region) override;

private:
    tjs_int split_ = 0; ///< sliding distance in pixels: width * phase / 255
};

class tTVPScanLineTransHandlerProvider final : public tTVPTransHandlerProviderBase {
public:
    tTVPScanLineTransHandlerProvider() : tTVPTransHandlerProviderBase(u"scanline") {}

protected:
    iTVPBaseTransHandler* makeHandler(iTVPSimpleOptionProvider* options,
                                      iTVPSimpleImageProvider* imageLoader, ScopedVariant& value,
                                      const HandlerBasics& basics) override;
};

/// How many rows below the one being copied the frame asks the processor to
/// fetch: the next row of the same parity, whose stretches lie in the same
/// columns.
constexpr tjs_int kScanLineAhead = 2;

/// The rows of the two images one frame row is made of, and the rows
/// kScanLineAhead below them (nullptr: not fetched ahead).
struct ScanLineRows {
    const uint32_t* first = nullptr;
    const uint32_t* second = nullptr;
    const uint32_t* firstAhead = nullptr;
    const uint32_t* secondAhead = nullptr;
};

/// Writes columns [x, x + count) of source row `row` of the scanline frame
/// with split `split` (0..width) and image width `width` to `out`, copying
/// with `copy`; the columns lie inside the image.
void scanLineRow(const ScanLineRows& rows, uint32_t* out, tjs_int row, tjs_int x, tjs_int count,
                 tjs_int width, tjs_int split, CopyRowFunction copy);

} // namespace tavrelle
