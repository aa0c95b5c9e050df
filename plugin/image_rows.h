// Engine images as the plug-in reaches them: single requests that report the
// engine's failure, and a table of every row for the kernels.
#pragma once

#include "engine/tvp_interfaces.h"
#include "kernels/row_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavrelle {

/// Row `row` of `image` for reading. The engine's error when the request
/// fails, TVP_E_FAIL when it gives no row.
tjs_error readableRow(iTVPScanLineProvider* image, tjs_int row, const uint32_t*& pixels);

/// Row `row` of `image` for writing; failures as readableRow.
tjs_error writableRow(iTVPScanLineProvider* image, tjs_int row, uint32_t*& pixels);

/// Bytes from one row of `image` to the next, or the engine's error.
tjs_error rowPitch(iTVPScanLineProvider* image, tjs_int& pitch);

/// Width and height of `image`, or the engine's error.
tjs_error imageSize(iTVPScanLineProvider* image, tjs_int& width, tjs_int& height);

/// The rows of an engine image from one row on, for writing: the first is
/// requested, the others lie one pitch apart from it.
class WritableRows final {
public:
    /// Requests row `first` and the pitch: TVP_S_OK, or the first failure.
    tjs_error fetch(iTVPScanLineProvider* image, tjs_int first);
    /// Row first + i.
    uint32_t* row(tjs_int i) const {
        return reinterpret_cast<uint32_t*>(first_ + static_cast<ptrdiff_t>(i) * pitch_);
    }

private:
    uint8_t* first_ = nullptr;
    tjs_int pitch_ = 0; ///< bytes, negative for bottom-up images
};

/// Rows of an engine image (0 to height - 1), fetched before a kernel
/// reads them, so that a failing request ends the call before the work that
/// needs them starts.
class ImageRows final : public RowSource {
public:
    /// Room for `height` row pointers (see allocated()).
    explicit ImageRows(tjs_int height);
    /// False when the room could not be obtained.
    bool allocated() const { return rows_ != nullptr; }

    /// Fetches every row of `image`: TVP_S_OK, or the first failure.
    tjs_error fetch(iTVPScanLineProvider* image) { return fetch(image, 0, height_); }
    /// Fetches rows `from` to `to` - 1 of `image` (within 0..height), the
    /// only ones to read until the next fetch: TVP_S_OK, or the first failure.
    tjs_error fetch(iTVPScanLineProvider* image, tjs_int from, tjs_int to);
    const uint32_t* row(int y) override { return rows_[y]; }

private:
    tjs_int height_;
    std::unique_ptr<const uint32_t*[]> rows_;
};

} // namespace tavrelle
