// A row image of the stand-in engine: 32-bit pixels reached by row, with a
// pitch that may include padding or run bottom-up.
#pragma once

#include "engine_interfaces.h"
#include "picture.h"

#include <vector>

namespace tavrelle_host {

class HostImage : public iTVPScanLineProvider {
public:
    /// `paddingPixels` extra pixels end every row; `bottomUp` stores the rows
    /// from the bottom up, so that the pitch is negative.
    HostImage(int width, int height, int paddingPixels = 0, bool bottomUp = false);
    explicit HostImage(const Picture& picture, int paddingPixels = 0, bool bottomUp = false);
    virtual ~HostImage();

    /// Makes an image that frees itself on its last releaseReference.
    static HostImage* createShared(const Picture& picture);
    /// Heap images made by createShared that are still alive.
    static int liveSharedCount();

    tjs_error TJS_INTF_METHOD addReference() override;
    tjs_error TJS_INTF_METHOD releaseReference() override;
    tjs_error TJS_INTF_METHOD imageWidth(tjs_int* width) override;
    tjs_error TJS_INTF_METHOD imageHeight(tjs_int* height) override;
    tjs_error TJS_INTF_METHOD pixelFormat(tjs_int* bitsPerPixel) override;
    tjs_error TJS_INTF_METHOD pitchBytes(tjs_int* pitch) override;
    tjs_error TJS_INTF_METHOD readRow(tjs_int row, const void** pixels) override;
    tjs_error TJS_INTF_METHOD writeRow(tjs_int row, void** pixels) override;

    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t* row(int y);
    const uint32_t* row(int y) const;
    Picture picture() const;
    void assign(const Picture& picture);
    /// Rows read with readRow since the last reset.
    int rowReads() const { return rowReads_; }
    void resetRowReads() { rowReads_ = 0; }

private:
    int width_;
    int height_;
    int stride_; ///< pixels from one stored row to the next
    bool bottomUp_;
    bool shared_ = false;
    int refCount_ = 1;
    int rowReads_ = 0;
    std::vector<uint32_t> storage_;
};

} // namespace tavrelle_host
