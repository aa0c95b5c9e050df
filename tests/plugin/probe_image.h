// An engine image for tests that watches how a handler uses it.
#pragma once

#include "engine_interfaces.h"
#include "picture.h"

#include <vector>

namespace tavrelle_test {

using namespace tavrelle_host;

/// A width x height image inside guard bands of canary pixels, kGuard
/// pixels wide on every side (rows are kGuard pixels longer at each end,
/// and kGuard guard rows lie above and below). A request for a row outside
/// the image is counted and answered with a guard row, so that what is
/// written there shows. One row request, or the size queries, can be made
/// to fail. A bottom-up image stores its rows from the bottom up, so that its
/// pitch is negative.
class ProbeImage : public iTVPScanLineProvider {
public:
    static constexpr uint32_t kCanary = 0xC0FFEE11u;
    static constexpr int kGuard = 4;

    /// Every pixel, inside and in the guards, holds the canary.
    ProbeImage(int width, int height, bool bottomUp = false);
    explicit ProbeImage(const tavrelle_host::Picture& picture, bool bottomUp = false);

    /// The request for `row` fails: with `error` when it is negative, else
    /// with a null row under a success result.
    void failRow(int row, tjs_error error);
    /// imageWidth and imageHeight fail with `error`.
    void failSize(tjs_error error);
    /// pitchBytes fails with `error`, its output left alone.
    void failPitch(tjs_error error);
    void clearFailures();

    /// The pixels inside the guards.
    tavrelle_host::Picture picture() const;
    /// True when every guard pixel still holds the canary.
    bool guardsIntact() const;
    /// Requests for rows outside 0..height - 1.
    int outsideRequests() const { return outsideRequests_; }
    /// References: 1 at creation; releaseReference takes one away.
    int references() const { return references_; }

    tjs_error TJS_INTF_METHOD addReference() override;
    tjs_error TJS_INTF_METHOD releaseReference() override;
    tjs_error TJS_INTF_METHOD imageWidth(tjs_int* width) override;
    tjs_error TJS_INTF_METHOD imageHeight(tjs_int* height) override;
    tjs_error TJS_INTF_METHOD pixelFormat(tjs_int* bitsPerPixel) override;
    tjs_error TJS_INTF_METHOD pitchBytes(tjs_int* pitch) override;
    tjs_error TJS_INTF_METHOD readRow(tjs_int row, const void** pixels) override;
    tjs_error TJS_INTF_METHOD writeRow(tjs_int row, void** pixels) override;

private:
    /// Stored row `row` (0..height + 2 * kGuard - 1), guard rows included.
    uint32_t* stored(int row) { return storage_.data() + static_cast<size_t>(row) * stride_; }
    const uint32_t* stored(int row) const {
        return storage_.data() + static_cast<size_t>(row) * stride_;
    }
    /// The stored row that holds image row `row` (0..height - 1).
    int storedIndex(int row) const { return kGuard + (bottomUp_ ? height_ - 1 - row : row); }
    /// The row pointer to hand out, or a failure.
    tjs_error answer(tjs_int row, uint32_t** pixels);

    int width_;
    int height_;
    int stride_; ///< width + 2 * kGuard
    bool bottomUp_;
    std::vector<uint32_t> storage_;
    int failingRow_ = -1;
    tjs_error rowError_ = 0;
    tjs_error sizeError_ = 0;
    tjs_error pitchError_ = 0;
    int outsideRequests_ = 0;
    int references_ = 1;
};

} // namespace tavrelle_test
