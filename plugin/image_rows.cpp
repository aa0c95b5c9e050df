/*
 * Wraps the engine's row, pitch and size requests so that each returns TVP_S_OK or the engine's
 * negative error. Positive engine results also count as success, and a request that succeeds
 * without giving a row becomes TVP_E_FAIL. WritableRows and ImageRows build on these wrappers.
 */
#include "image_rows.h"

#include "buffer.h"

namespace tavrelle {

tjs_error readableRow(iTVPScanLineProvider* image, tjs_int row, const uint32_t*& pixels) {
    const void* fetched = nullptr;
    const tjs_error result = image->readRow(row, &fetched);
    if (result < 0)
        return result;
    if (!fetched)
        return TVP_E_FAIL;
    pixels = static_cast<const uint32_t*>(fetched);
    return TVP_S_OK;
}

tjs_error writableRow(iTVPScanLineProvider* image, tjs_int row, uint32_t*& pixels) {
    void* fetched = nullptr;
    const tjs_error result = image->writeRow(row, &fetched);
    if (result < 0)
        return result;
    if (!fetched)
        return TVP_E_FAIL;
    pixels = static_cast<uint32_t*>(fetched);
    return TVP_S_OK;
}

tjs_error rowPitch(iTVPScanLineProvider* image, tjs_int& pitch) {
    const tjs_error result = image->pitchBytes(&pitch);
    return result < 0 ? result : TVP_S_OK;
}

tjs_error imageSize(iTVPScanLineProvider* image, tjs_int& width, tjs_int& height) {
    tjs_error result = image->imageWidth(&width);
    // Height is requested only after the width request succeeds.
    if (result >= 0)
        result = image->imageHeight(&height);
    return result < 0 ? result : TVP_S_OK;
}

tjs_error WritableRows::fetch(iTVPScanLineProvider* image, tjs_int first) {
    uint32_t* row = nullptr;
    tjs_error result = rowPitch(image, pitch_);
    if (result == TVP_S_OK)
        result = writableRow(image, first, row);
    // When a request fails, row is still null, so first_ is reset to null rather than left stale.
    first_ = reinterpret_cast<uint8_t*>(row);
    return result;
}

ImageRows::ImageRows(tjs_int height)
    : height_(height), rows_(allocateBuffer<const uint32_t*>(height)) {}

tjs_error ImageRows::fetch(iTVPScanLineProvider* image, tjs_int from, tjs_int to) {
    for (tjs_int y = from; y < to; ++y) {
        // The loop stops at the first failing row. Rows fetched before it keep their new pointers,
        // and rows outside from..to keep earlier ones.
        const tjs_error result = readableRow(image, y, rows_[y]);
        if (result != TVP_S_OK)
            return result;
    }
    return TVP_S_OK;
}

} // namespace tavrelle
