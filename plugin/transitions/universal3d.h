// "3duniversal": a rule image gives every pixel a start phase, a direction
// and a distance; pixels fly off (scatter) or fly in (gather, "CENTER").
#pragma once

#include "../handler_base.h"
#include "../kernels/flight.h"
#include "../provider_base.h"

#include <memory>

namespace tavrelle {

class tTVP3duniversalTransHandler final : public tTVPTransHandlerBase {
public:
    /// Reads the rule map from `rule` (width x height), raw or in HSB form.
    tTVP3duniversalTransHandler(tjs_uint64 duration, tjs_int width, tjs_int height, bool hsb,
                                bool gather, iTVPScanLineProvider* rule);

    tjs_error TVP_STDCALL startUpdate(tjs_uint64 tick) override;
    tjs_error TVP_STDCALL processRegion(tTVPDivisibleData* region) override;

private:
    std::unique_ptr<uint32_t[]> work_; ///< the frame of the current phase
    tjs_int previousPhase_ = 0;
    std::unique_ptr<uint32_t[]> rule_;    ///< direction, distance, threshold per pixel
    std::unique_ptr<uint32_t[]> scratch_; ///< per-row targets and weights of the rebuild
    bool stale_ = true;
    bool gather_;
    FlightTables tables_;
};

class tTVP3duniversalTransHandlerProvider final : public tTVPTransHandlerProviderBase {
public:
    tTVP3duniversalTransHandlerProvider() : tTVPTransHandlerProviderBase(u"3duniversal") {}

protected:
    iTVPBaseTransHandler* makeHandler(iTVPSimpleOptionProvider* options,
                                      iTVPSimpleImageProvider* imageLoader, ScopedVariant& value,
                                      const HandlerBasics& basics) override;
};

} // namespace tavrelle
