#include "zoomfade.h"

#include "../buffer.h"
#include "../float_precision.h"
#include "../image_rows.h"
#include "../kernels/crossfade.h"

#include <cmath>

namespace tavrelle {

tjs_int sampleIndex(double value, tjs_int size) {
    const double rounded = std::floor(value + 0.5);
    // NaN fails both comparisons and counts as below zero, like infinities
    // and values outside int32.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return 0;
    const tjs_int index = static_cast<tjs_int>(rounded);
    if (index < 0)
        return 0;
    if (index >= size)
        return size - 1;
    return index;
}

tTVPZoomFadeTransHandler::tTVPZoomFadeTransHandler(tjs_uint64 duration, tjs_int width,
                                                   tjs_int height, double zoom1, double zoom2)
    : tTVPTransHandlerBase(duration, width, height), zoom1_(zoom1), zoom2_(zoom2) {
    columns1_ = allocateBuffer<tjs_int>(width);
    columns2_ = allocateBuffer<tjs_int>(width);
}

tjs_error TVP_STDCALL tTVPZoomFadeTransHandler::startUpdate(tjs_uint64 tick) {
    const DoublePrecisionScope precision;
    advanceClock(tick);
    step1_ = 1.0 / (((zoom1_ - 1.0) * phase_) / 255.0 + 1.0);
    step2_ = 1.0 / (zoom2_ - (phase_ * (zoom2_ - 1.0)) / 255.0);
    return TVP_S_TRUE;
}

tjs_error tTVPZoomFadeTransHandler::produceRegion(const tTVPDivisibleData& region) {
    const DoublePrecisionScope precision;
    // The region is at most width_ columns: the column maps hold them all.
    const tjs_int count = region.width;
    const tjs_int cx = width_ / 2;
    const tjs_int cy = height_ / 2;
    WritableRows targets; // rows of the destination image, which hold the clipped region
    tjs_error result = targets.fetch(region.destination, region.destinationY);
    if (result != TVP_S_OK)
        return result;
    // Source coordinates of the region's first pixel, scaled about (cx, cy),
    // carried forward by repeated addition.
    double sx1 = region.firstX * step1_ + cx * (1.0 - step1_);
    double sy1 = region.firstY * step1_ + cy * (1.0 - step1_);
    double sx2 = region.secondX * step2_ + cx * (1.0 - step2_);
    double sy2 = region.secondY * step2_ + cy * (1.0 - step2_);
    for (tjs_int j = 0; j < count; ++j) {
        columns1_[j] = sampleIndex(sx1, width_);
        sx1 += step1_;
        columns2_[j] = sampleIndex(sx2, width_);
        sx2 += step2_;
    }
    for (tjs_int i = 0; i < region.height; ++i) {
        const uint32_t* row1 = nullptr;
        const uint32_t* row2 = nullptr;
        result = readableRow(region.first, sampleIndex(sy1, height_), row1);
        if (result == TVP_S_OK)
            result = readableRow(region.second, sampleIndex(sy2, height_), row2);
        if (result != TVP_S_OK)
            return result;
        crossFadeSampled(row1, columns1_.get(), row2, columns2_.get(), width_,
                         targets.row(i) + region.destinationX, count, phase_);
        sy1 += step1_;
        sy2 += step2_;
    }
    return TVP_S_OK;
}

iTVPBaseTransHandler*
tTVPZoomFadeTransHandlerProvider::makeHandler(iTVPSimpleOptionProvider* options,
                                              iTVPSimpleImageProvider*, ScopedVariant& value,
                                              const HandlerBasics& basics) {
    tjs_int zoom1 = 100;
    tjs_int zoom2 = 200;
    readIntOption(options, u"zoom1", value, zoom1);
    readIntOption(options, u"zoom2", value, zoom2);
    const DoublePrecisionScope precision; // for the divisions
    return new tTVPZoomFadeTransHandler(basics.duration, basics.width, basics.height, zoom1 / 100.0,
                                        zoom2 / 100.0);
}

} // namespace tavrelle
