// The skeleton every transition handler shares: reference count, phase
// clock, end condition, final image, and the checks every region passes.
#pragma once

#include "engine/tvp_interfaces.h"

namespace tavrelle {

class tTVPTransHandlerBase : public iTVPDivisibleTransHandler {
public:
    tjs_error TJS_INTF_METHOD addReference() override;
    tjs_error TJS_INTF_METHOD releaseReference() override;
    tjs_error TJS_INTF_METHOD applyOptions(iTVPSimpleOptionProvider* options) override;
    tjs_error TJS_INTF_METHOD endUpdate() override;
    /// Clips the region to the image and to the destination and produces
    /// what is left. A region with no pixel left writes nothing and succeeds.
    /// Missing images, a source smaller than the image, and failing size,
    /// pitch or row requests end the call with the engine's error (or
    /// TVP_E_FAIL).
    tjs_error TJS_INTF_METHOD processRegion(tTVPDivisibleData* region) final;
    tjs_error TJS_INTF_METHOD finalImage(iTVPScanLineProvider** output, iTVPScanLineProvider* first,
                                         iTVPScanLineProvider* second) override;

    tjs_int phase() const { return phase_; }
    /// False when a buffer of the handler could not be obtained (handlers
    /// with buffers say so); see newHandler.
    bool allocated() const { return true; }

protected:
    tTVPTransHandlerBase(tjs_uint64 duration, tjs_int width, tjs_int height);
    virtual ~tTVPTransHandlerBase();

    /// Advances the phase clock to `tick`: elapsed ticks since the first
    /// update, clamped to the duration, and phase = elapsed * 255 / duration
    /// (0..255). A duration of 0 is at its end from the first frame.
    void advanceClock(tjs_uint64 tick);

    /// Writes the pixels of `region`. It holds at least one pixel; its
    /// rectangle lies inside the image (0 <= x, x + width <= width_, and so
    /// for y), its destination rectangle inside the destination image, and
    /// both sources are at least width_ x height_.
    virtual tjs_error produceRegion(const tTVPDivisibleData& region) = 0;

    tjs_int refCount_ = 1;
    tjs_uint64 startTick_ = 0;
    tjs_uint64 duration_;
    tjs_uint64 elapsed_ = 0;
    tjs_int width_;
    tjs_int height_;
    tjs_int phase_ = 0;
    bool firstUpdate_ = true;
};

} // namespace tavrelle
