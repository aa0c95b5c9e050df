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

SampleMap::SampleMap(tjs_int size)
    : size_(size), indices_(allocateBuffer<tjs_int>(2 * static_cast<int64_t>(size))) {}

void SampleMap::build(double step, tjs_int centre) {
    step_ = step;
    centre_ = centre;
    // Position 0 scaled about the centre, then one step per position. (An
    // infinite step makes 0 * step not a number: every index is then 0.)
    double coordinate = 0.0 * step + centre * (1.0 - step);
    for (tjs_int p = 0; p < size_; ++p) {
        indices_[p] = sampleIndex(coordinate, size_);
        coordinate += step;
    }
}

tjs_int SampleMap::index(int64_t position) const {
    if (position >= 0 && position < size_)
        return indices_[position];
    return sampleIndex(static_cast<double>(position) * step_ + centre_ * (1.0 - step_), size_);
}

const tjs_int* SampleMap::indices(int64_t start, tjs_int count) {
    if (start >= 0 && start + count <= size_)
        return indices_.get() + start;
    tjs_int* copy = indices_.get() + size_;
    for (tjs_int j = 0; j < count; ++j)
        copy[j] = index(start + j);
    return copy;
}

tTVPZoomFadeTransHandler::tTVPZoomFadeTransHandler(tjs_uint64 duration, tjs_int width,
                                                   tjs_int height, double zoom1, double zoom2)
    : tTVPTransHandlerBase(duration, width, height), zoom1_(zoom1), zoom2_(zoom2), columns1_(width),
      columns2_(width), rows1_(height), rows2_(height) {
    // Until the first startUpdate, both images are sampled at their own size.
    if (allocated()) {
        for (SampleMap* map : {&columns1_, &columns2_})
            map->build(1.0, width / 2);
        for (SampleMap* map : {&rows1_, &rows2_})
            map->build(1.0, height / 2);
    }
}

tjs_error TJS_INTF_METHOD tTVPZoomFadeTransHandler::startUpdate(tjs_uint64 tick) {
    const DoublePrecisionScope precision;
    advanceClock(tick);
    step1_ = 1.0 / (((zoom1_ - 1.0) * phase_) / 255.0 + 1.0);
    step2_ = 1.0 / (zoom2_ - (phase_ * (zoom2_ - 1.0)) / 255.0);
    // The steps follow the phase alone: the maps change with it.
    if (phase_ != mapPhase_) {
        const tjs_int cx = width_ / 2;
        const tjs_int cy = height_ / 2;
        columns1_.build(step1_, cx);
        columns2_.build(step2_, cx);
        rows1_.build(step1_, cy);
        rows2_.build(step2_, cy);
        mapPhase_ = phase_;
    }
    return TVP_S_TRUE;
}

tjs_error tTVPZoomFadeTransHandler::produceRegion(const tTVPDivisibleData& region) {
    const DoublePrecisionScope precision;
    WritableRows targets; // rows of the destination image, which hold the clipped region
    tjs_error result = targets.fetch(region.destination, region.destinationY);
    if (result != TVP_S_OK)
        return result;
    // The region is at most width_ columns. Its source offsets give the
    // frame positions it samples.
    const tjs_int count = region.width;
    const tjs_int* map1 = columns1_.indices(region.firstX, count);
    const tjs_int* map2 = columns2_.indices(region.secondX, count);
    for (tjs_int i = 0; i < region.height; ++i) {
        const uint32_t* row1 = nullptr;
        const uint32_t* row2 = nullptr;
        result = readableRow(region.first, rows1_.index(int64_t{region.firstY} + i), row1);
        if (result == TVP_S_OK)
            result = readableRow(region.second, rows2_.index(int64_t{region.secondY} + i), row2);
        if (result != TVP_S_OK)
            return result;
        crossFadeSampled(row1, map1, row2, map2, width_, targets.row(i) + region.destinationX,
                         count, phase_);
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
    return newHandler<tTVPZoomFadeTransHandler>(basics.duration, basics.width, basics.height,
                                                zoom1 / 100.0, zoom2 / 100.0);
}

} // namespace tavrelle
