/*
 * Cross-fades the first image into the second while blurring each: the first image's radii grow
 * from 0 to their maximum over the duration, and the second's shrink from their maximum to 0.
 * startUpdate derives the radii from the clock and marks an image stale only when one of its
 * integer radii changes. produceRegion then re-blurs that whole image into its own full-size
 * buffer, and cross-fades the requested rows from the two buffers into the destination. The two
 * blurs share one row source and one scratch buffer. The provider reads, clamps and bounds the
 * radii before any handler is built.
 */
#include "blurfade.h"

#include "../buffer.h"
#include "../image_rows.h"
#include "../kernels/box_blur.h"
#include "../kernels/crossfade.h"
#include "../wide_math.h"

#include <algorithm>

namespace tavrelle {

tTVPBlurFadeTransHandler::tTVPBlurFadeTransHandler(tjs_uint64 duration, tjs_int width,
                                                   tjs_int height, const BlurOptions& blur)
    : tTVPTransHandlerBase(duration, width, height), blur_(blur), sourceRows_(height) {
    const int64_t pixels = static_cast<int64_t>(width) * height;
    blurred1_ = allocateBuffer<uint32_t>(pixels);
    blurred2_ = allocateBuffer<uint32_t>(pixels);
    blurScratch_ = allocateBuffer<uint32_t>(boxBlurScratchValues(width));
}

tjs_int tTVPBlurFadeTransHandler::radiusAt(tjs_int blur, tjs_uint64 ticks) const {
    // blur * ticks / duration with 0 <= blur and ticks <= duration, so
    // 0..blur; the product is taken in 128 bits so that no duration
    // overflows it. Only called with a duration above 0.
    return static_cast<tjs_int>(multiplyDivide(static_cast<tjs_uint64>(blur), ticks, duration_));
}

tjs_error TJS_INTF_METHOD tTVPBlurFadeTransHandler::startUpdate(tjs_uint64 tick) {
    advanceClock(tick);
    // The old radii are kept only to tell whether this update changed them.
    previous1x_ = radius1x_;
    previous1y_ = radius1y_;
    previous2x_ = radius2x_;
    previous2y_ = radius2y_;
    if (duration_ == 0) {
        // Over at once: the first image fully blurred, the second sharp.
        radius1x_ = blur_.blur1x;
        radius1y_ = blur_.blur1y;
        radius2x_ = 0;
        radius2y_ = 0;
    } else {
        // Example: blur1x 10, blur2x 8, duration 1000, elapsed 250: radius1x is 10 * 250 / 1000 =
        // 2 (rounded down) and radius2x is 8 * 750 / 1000 = 6.
        const tjs_uint64 remaining = duration_ - elapsed_;
        radius1x_ = radiusAt(blur_.blur1x, elapsed_);
        radius1y_ = radiusAt(blur_.blur1y, elapsed_);
        radius2x_ = radiusAt(blur_.blur2x, remaining);
        radius2y_ = radiusAt(blur_.blur2y, remaining);
    }
    // The flags are only raised here and only cleared by produceRegion, so a change not yet drawn
    // stays pending even if a later update brings the radius back.
    if (radius1x_ != previous1x_ || radius1y_ != previous1y_)
        stale1_ = true;
    if (radius2x_ != previous2x_ || radius2y_ != previous2y_)
        stale2_ = true;
    return TVP_S_TRUE;
}

tjs_error tTVPBlurFadeTransHandler::produceRegion(const tTVPDivisibleData& region) {
    // The whole image is blurred, not just the region, since a box blur reads neighbours outside
    // it. A failed fetch returns with the flag still set, so the next region tries again.
    if (stale1_) {
        const tjs_error result = sourceRows_.fetch(region.first);
        if (result != TVP_S_OK)
            return result;
        boxBlur(sourceRows_, width_, height_, radius1x_, radius1y_, blurred1_.get(),
                blurScratch_.get());
        stale1_ = false;
    }
    // The second blur reuses sourceRows_ and blurScratch_, so it must run only after the first is
    // done with them.
    if (stale2_) {
        const tjs_error result = sourceRows_.fetch(region.second);
        if (result != TVP_S_OK)
            return result;
        boxBlur(sourceRows_, width_, height_, radius2x_, radius2y_, blurred2_.get(),
                blurScratch_.get());
        stale2_ = false;
    }
    WritableRows targets; // rows of the destination image, which hold the clipped region
    const tjs_error result = targets.fetch(region.destination, region.destinationY);
    if (result != TVP_S_OK)
        return result;
    for (tjs_int i = 0; i < region.height; ++i) {
        uint32_t* target = targets.row(i);
        // The blurred buffers are laid out like the image, so the region's image coordinates index
        // them directly.
        const size_t offset = static_cast<size_t>(region.y + i) * width_ + region.x;
        crossFadeRow(blurred1_.get() + offset, blurred2_.get() + offset,
                     target + region.destinationX, region.width, phase_);
    }
    return TVP_S_OK;
}

iTVPBaseTransHandler*
tTVPBlurFadeTransHandlerProvider::makeHandler(iTVPSimpleOptionProvider* options,
                                              iTVPSimpleImageProvider*, ScopedVariant& value,
                                              const HandlerBasics& basics) {
    BlurOptions blur;
    // blur1 and blur2 set both axes; the per-axis options read after them override one axis, so
    // blur1=5 with blur1y=2 gives 5 across and 2 down.
    if (readNumberOption(options, u"blur1", value))
        blur.blur1x = blur.blur1y = value.toInt();
    if (readNumberOption(options, u"blur2", value))
        blur.blur2x = blur.blur2y = value.toInt();
    readIntOption(options, u"blur1x", value, blur.blur1x);
    readIntOption(options, u"blur1y", value, blur.blur1y);
    readIntOption(options, u"blur2x", value, blur.blur2x);
    readIntOption(options, u"blur2y", value, blur.blur2y);
    // A negative radius means no blur.
    for (tjs_int* radius : {&blur.blur1x, &blur.blur1y, &blur.blur2x, &blur.blur2y})
        *radius = std::max(*radius, 0);
    // The blur's 32-bit sums are exact up to a window of kLargestBlurWindow
    // pixels; a larger one would give wrong means.
    if (blurWindowPixels(basics.width, basics.height, blur.blur1x, blur.blur1y) >
            kLargestBlurWindow ||
        blurWindowPixels(basics.width, basics.height, blur.blur2x, blur.blur2y) >
            kLargestBlurWindow)
        return nullptr;
    return newHandler<tTVPBlurFadeTransHandler>(basics.duration, basics.width, basics.height, blur);
}

} // namespace tavrelle
