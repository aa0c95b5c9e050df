#include "handler_base.h"

#include "wide_math.h"

namespace tavrelle {

tTVPTransHandlerBase::tTVPTransHandlerBase(tjs_uint64 duration, tjs_int width, tjs_int height)
    : duration_(duration), width_(width), height_(height) {}

tTVPTransHandlerBase::~tTVPTransHandlerBase() = default;

tjs_error TVP_STDCALL tTVPTransHandlerBase::addReference() {
    ++refCount_;
    return TVP_S_OK;
}

tjs_error TVP_STDCALL tTVPTransHandlerBase::releaseReference() {
    if (refCount_ == 1)
        delete this;
    else
        --refCount_;
    return TVP_S_OK;
}

tjs_error TVP_STDCALL tTVPTransHandlerBase::applyOptions(iTVPSimpleOptionProvider*) {
    return TVP_S_OK;
}

tjs_error TVP_STDCALL tTVPTransHandlerBase::endUpdate() {
    return phase_ == 255 ? TVP_S_FALSE : TVP_S_TRUE;
}

tjs_error TVP_STDCALL tTVPTransHandlerBase::finalImage(iTVPScanLineProvider** output,
                                                       iTVPScanLineProvider*,
                                                       iTVPScanLineProvider* second) {
    if (output)
        *output = second;
    return TVP_S_OK;
}

void tTVPTransHandlerBase::advanceClock(tjs_uint64 tick) {
    if (firstUpdate_) {
        startTick_ = tick;
        firstUpdate_ = false;
    }
    // A tick before the start wraps to a huge elapsed time: clamped, phase 255.
    tjs_uint64 elapsed = tick - startTick_;
    if (elapsed > duration_)
        elapsed = duration_;
    elapsed_ = elapsed;
    if (duration_ == 0) {
        phase_ = 255;
        return;
    }
    // elapsed <= duration, so the quotient is 0..255; the product is taken
    // in 128 bits so that no duration overflows it.
    const tjs_uint64 quotient = multiplyDivide(elapsed, 255u, duration_);
    const tjs_uint32 low = static_cast<tjs_uint32>(quotient);
    phase_ = low > 255 ? 255 : static_cast<tjs_int>(low);
}

} // namespace tavrelle
