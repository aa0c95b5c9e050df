/*
 * Implements the handler skeleton. The reference count starts at one. advanceClock turns engine
 * ticks into a phase of 0..255. endUpdate reports the end once that phase reaches 255, and
 * finalImage hands back the second source. processRegion checks every region, clips a copy of it,
 * and passes only a non-empty, in-bounds rectangle to the subclass's produceRegion. The phase
 * changes only through advanceClock, so endUpdate reflects the last tick given to it.
 */
#include "handler_base.h"

#include "image_rows.h"
#include "region_clip.h"
#include "wide_math.h"

#include <initializer_list>

namespace tavrelle {

tTVPTransHandlerBase::tTVPTransHandlerBase(tjs_uint64 duration, tjs_int width, tjs_int height)
    : duration_(duration), width_(width), height_(height) {}

tTVPTransHandlerBase::~tTVPTransHandlerBase() = default;

tjs_error TJS_INTF_METHOD tTVPTransHandlerBase::addReference() {
    ++refCount_;
    return TVP_S_OK;
}

tjs_error TJS_INTF_METHOD tTVPTransHandlerBase::releaseReference() {
    // At a count of one the object deletes itself without decrementing, so no member is touched
    // after the delete.
    if (refCount_ == 1)
        delete this;
    else
        --refCount_;
    return TVP_S_OK;
}

tjs_error TJS_INTF_METHOD tTVPTransHandlerBase::applyOptions(iTVPSimpleOptionProvider*) {
    return TVP_S_OK;
}

tjs_error TJS_INTF_METHOD tTVPTransHandlerBase::endUpdate() {
    return phase_ == 255 ? TVP_S_FALSE : TVP_S_TRUE;
}

tjs_error TJS_INTF_METHOD tTVPTransHandlerBase::finalImage(iTVPScanLineProvider** output,
                                                           iTVPScanLineProvider*,
                                                           iTVPScanLineProvider* second) {
    // The end image is the second source itself; a null output pointer is ignored.
    if (output)
        *output = second;
    return TVP_S_OK;
}

tjs_error TJS_INTF_METHOD tTVPTransHandlerBase::processRegion(tTVPDivisibleData* region) {
    if (!region || !region->destination || !region->first || !region->second)
        return TVP_E_FAIL;
    tjs_int destinationWidth = 0, destinationHeight = 0;
    tjs_error result = imageSize(region->destination, destinationWidth, destinationHeight);
    if (result != TVP_S_OK)
        return result;
    for (iTVPScanLineProvider* source : {region->first, region->second}) {
        tjs_int sourceWidth = 0, sourceHeight = 0;
        result = imageSize(source, sourceWidth, sourceHeight);
        if (result != TVP_S_OK)
            return result;
        // Only the sources are checked against the handler's size here; the destination's bounds
        // are left to clipRegion.
        if (sourceWidth < width_ || sourceHeight < height_)
            return TVP_E_FAIL;
    }
    // Clipping works on a copy, so the engine's region stays as given; a clip that leaves no pixel
    // succeeds without writing.
    tTVPDivisibleData clipped = *region;
    if (!clipRegion(clipped, width_, height_, destinationWidth, destinationHeight))
        return TVP_S_OK;
    return produceRegion(clipped);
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
