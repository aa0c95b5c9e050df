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

/// Where one image is sampled along one axis of the frame: for every frame
/// position 0..size - 1, the source index, found as a whole-frame region
/// finds it, by adding the step to the coordinate of position 0 once per
/// position. Every region reads these, so that a frame is the same however
/// the engine splits it.
class SampleMap {
public:
    /// Room for `size` positions and `size` more for a region's own copy
    /// (see allocated()).
    explicit SampleMap(tjs_int size);
    bool allocated() const { return indices_ != nullptr; }

    /// Builds the map for `step`, scaled about `centre`. Call under
    /// DoublePrecisionScope.
    void build(double step, tjs_int centre);

    /// The indices of positions start .. start + count - 1 (count <= size):
    /// a part of the map when they all lie in the frame; otherwise a copy in
    /// which positions outside the frame are computed from the scale
    /// directly (an engine that places a region's sources elsewhere than its
    /// rectangle). Call under DoublePrecisionScope.
    const tjs_int* indices(int64_t start, tjs_int count);
    /// The index of one position, as indices() gives it.
    tjs_int index(int64_t position) const;

private:
    tjs_int size_;
    double step_ = 1.0;
    tjs_int centre_ = 0;
    std::unique_ptr<tjs_int[]> indices_; ///< size_ map entries, then size_ for a copy
};

class tTVPZoomFadeTransHandler final : public tTVPTransHandlerBase {
public:
    /// `zoom1` and `zoom2` are scales (percent / 100).
    tTVPZoomFadeTransHandler(tjs_uint64 duration, tjs_int width, tjs_int height, double zoom1,
                             double zoom2);

    tjs_error TJS_INTF_METHOD startUpdate(tjs_uint64 tick) override;
    bool allocated() const {
        return columns1_.allocated() && columns2_.allocated() && rows1_.allocated() &&
               rows2_.allocated();
    }

protected:
    tjs_error produceRegion(const tTVPDivisibleData& region) override;

private:
    double zoom1_;
    double zoom2_;
    double step1_ = 1.0; ///< source distance between neighbouring destination pixels
    double step2_ = 1.0;
    tjs_int mapPhase_ = -1; ///< the phase the maps were built for; -1 before the first
    SampleMap columns1_, columns2_, rows1_, rows2_;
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
