// "3duniversal": a rule image gives every pixel a start phase, a direction
// and a distance; pixels fly off (scatter) or fly in (gather, "CENTER").
#pragma once

#include "../handler_base.h"
#include "../image_rows.h"
#include "../kernels/flight.h"
#include "../provider_base.h"

#include <memory>

namespace tavrelle {

class tTVP3duniversalTransHandler final : public tTVPTransHandlerBase {
public:
    /// Allocates the work image and the rule map (see allocated()).
    tTVP3duniversalTransHandler(tjs_uint64 duration, tjs_int width, tjs_int height, bool gather);
    bool allocated() const {
        return work_ && rule_ && scratch_ && firstRows_.allocated() && secondRows_.allocated();
    }

    /// Fills the rule map from the top-left width x height of `rule`, an
    /// image at least that large, raw or in HSB form: TVP_S_OK, or the
    /// failure of a row request.
    tjs_error readRule(iTVPScanLineProvider* rule, bool hsb);

    /// True when the flight rebuild can index an image of this size.
    static bool indexable(tjs_int width, tjs_int height);

    tjs_error TJS_INTF_METHOD startUpdate(tjs_uint64 tick) override;

protected:
    tjs_error produceRegion(const tTVPDivisibleData& region) override;

private:
    /// What the current phase's frame is built from: the sources' rows
    /// fetched last, the rule map and the phase.
    FlightFrame frame();
    /// Blends moving rows until the work image's first `finished` rows are
    /// done, fetching the sources' rows that takes first.
    tjs_error finishRows(const tTVPDivisibleData& region, tjs_int finished);

    /// The frame of the current phase, built as far as progress_ says.
    std::unique_ptr<uint32_t[]> work_;
    tjs_int previousPhase_ = 0;
    FrameTables frameTables_;             ///< of the current phase
    FlightProgress progress_;             ///< how far its work image is built
    std::unique_ptr<uint32_t[]> rule_;    ///< direction, distance, threshold per pixel
    std::unique_ptr<uint32_t[]> scratch_; ///< a row's flights (targets, weights, colours)
    /// The phase changed, or the last update left the frame unfinished: the
    /// work image is to be built again.
    bool stale_ = true;
    bool gather_;
    FlightTables tables_;
    ImageRows firstRows_; ///< rows of the sources, fetched for each band of the rebuild
    ImageRows secondRows_;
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
