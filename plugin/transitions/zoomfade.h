// "zoomfade": cross-fades from the first image to the second while both are
// scaled about the centre (nearest-pixel sampling, borders repeated).
#pragma once

#include "../handler_base.h"
#include "../provider_base.h"

#include <memory>

namespace tavrelle {

/// The pixel index of a source coordinate: floor(value + 0.5), where a value
/// that is not finite or lies outside int32 counts as below zero; clamped to
/// 0..size - 1.
tjs_int sampleIndex(double value, tjs_int size);

class tTVPZoomFadeTransHandler final : public tTVPTransHandlerBase {
public:
    /// `zoom1` and `zoom2` are scales (percent / 100).
    tTVPZoomFadeTransHandler(tjs_uint64 duration, tjs_int width, tjs_int height, double zoom1,
                             double zoom2);

    tjs_error TVP_STDCALL startUpdate(tjs_uint64 tick) override;

protected:
    tjs_error produceRegion(const tTVPDivisibleData& region) override;

private:
    double zoom1_;
    double zoom2_;
    double step1_ = 1.0; ///< source distance between neighbouring destination pixels
    double step2_ = 1.0;
    std::unique_ptr<tjs_int[]> columns1_; ///< column maps, width entries each
    std::unique_ptr<tjs_int[]> columns2_;
};

class tTVPZoomFadeTransHandlerProvider final : public tTVPTransHandlerProviderBase {
public:
    tTVPZoomFadeTransHandlerProvider() : tTVPTransHandlerProviderBase(u"zoomfade") {}

protected:
    iTVPBaseTransHandler* makeHandler(iTVPSimpleOptionProvider* options,
                                      iTVPSimpleImageProvider* imageLoader, ScopedVariant& value,
                                      const HandlerBasics& basics) override;
};

} // namespace tavrelle
