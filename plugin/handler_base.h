// The skeleton every transition handler shares: reference count, phase
// clock, end condition and final image.
#pragma once

#include "engine/tvp_interfaces.h"

namespace tavrelle {

class tTVPTransHandlerBase : public iTVPDivisibleTransHandler {
public:
    tjs_error TVP_STDCALL addReference() override;
    tjs_error TVP_STDCALL releaseReference() override;
    tjs_error TVP_STDCALL applyOptions(iTVPSimpleOptionProvider* options) override;
    tjs_error TVP_STDCALL endUpdate() override;
    tjs_error TVP_STDCALL finalImage(iTVPScanLineProvider** output, iTVPScanLineProvider* first,
                                     iTVPScanLineProvider* second) override;

    tjs_int phase() const { return phase_; }

protected:
    tTVPTransHandlerBase(tjs_uint64 duration, tjs_int width, tjs_int height);
    virtual ~tTVPTransHandlerBase();

    /// Advances the phase clock to `tick`: elapsed ticks since the first
    /// update, clamped to the duration, and phase = elapsed * 255 / duration
    /// (0..255). A duration of 0 is at its end from the first frame.
    void advanceClock(tjs_uint64 tick);

    tjs_int refCount_ = 1;
    tjs_uint64 startTick_ = 0;
    tjs_uint64 duration_;
    tjs_uint64 elapsed_ = 0;
    tjs_int width_;
    tjs_int height_;
    tjs_int phase_ = 0;
    bool firstUpdate_ = true;
};

/// Fetches the writable row `row` of `image`.
inline uint32_t* writableRow(iTVPScanLineProvider* image, tjs_int row) {
    void* pixels = nullptr;
    image->writeRow(row, &pixels);
    return static_cast<uint32_t*>(pixels);
}

/// Fetches row `row` of `image` for reading.
inline const uint32_t* readableRow(iTVPScanLineProvider* image, tjs_int row) {
    const void* pixels = nullptr;
    image->readRow(row, &pixels);
    return static_cast<const uint32_t*>(pixels);
}

/// Bytes from one row of `image` to the next.
inline tjs_int rowPitch(iTVPScanLineProvider* image) {
    tjs_int pitch = 0;
    image->pitchBytes(&pitch);
    return pitch;
}

} // namespace tavrelle
