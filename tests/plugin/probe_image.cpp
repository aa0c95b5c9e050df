/*
 * Keeps a test image in one vector with kGuard canary pixels on every side and answers the
 * engine's size, pitch and row requests for it, so tests can see any write outside the image.
 * storedIndex maps image rows to stored rows, reversing them for a bottom-up image, and stored
 * turns a stored row into a pointer. The fail methods set errors that the size, pitch and row
 * answers return. readRow and writeRow both go through answer, so both see the same failures and
 * guard rows.
 */
#include "probe_image.h"

namespace tavrelle_test {

// Storage is (width + 2 * kGuard) x (height + 2 * kGuard) canary pixels; 23 x 17 gives 31 x 25 =
// 775.
ProbeImage::ProbeImage(int width, int height, bool bottomUp)
    : width_(width), height_(height), stride_(width + 2 * kGuard), bottomUp_(bottomUp),
      storage_(static_cast<size_t>(stride_) * (height + 2 * kGuard), kCanary) {}

ProbeImage::ProbeImage(const tavrelle_host::Picture& picture, bool bottomUp)
    : ProbeImage(picture.width, picture.height, bottomUp) {
    // Fills only the inside part; bottom-up, picture row 0 of a 17-row image goes to stored row 4
    // + 16 = 20.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            stored(storedIndex(y))[x + kGuard] = picture.at(x, y);
}

void ProbeImage::failRow(int row, tjs_error error) {
    failingRow_ = row;
    rowError_ = error;
}

void ProbeImage::failSize(tjs_error error) {
    sizeError_ = error;
}

void ProbeImage::failPitch(tjs_error error) {
    pitchError_ = error;
}

void ProbeImage::clearFailures() {
    failingRow_ = -1;
    sizeError_ = 0;
    pitchError_ = 0;
}

tavrelle_host::Picture ProbeImage::picture() const {
    tavrelle_host::Picture result(width_, height_);
    // Reads back through the same mapping, so the picture is top-down whatever the storage order.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            result.at(x, y) = stored(storedIndex(y))[x + kGuard];
    return result;
}

bool ProbeImage::guardsIntact() const {
    for (int row = 0; row < height_ + 2 * kGuard; ++row)
        for (int column = 0; column < stride_; ++column) {
            // Checks every stored pixel, guard rows and the guard ends of inside rows alike.
            const bool inside = row >= kGuard && row < kGuard + height_ && column >= kGuard &&
                                column < kGuard + width_;
            if (!inside && storage_[static_cast<size_t>(row) * stride_ + column] != kCanary)
                return false;
        }
    return true;
}

tjs_error TJS_INTF_METHOD ProbeImage::addReference() {
    ++references_;
    return 0;
}

tjs_error TJS_INTF_METHOD ProbeImage::releaseReference() {
    --references_;
    return 0;
}

tjs_error TJS_INTF_METHOD ProbeImage::imageWidth(tjs_int* width) {
    // Only a negative error is returned; the default 0 means answer normally.
    if (sizeError_ < 0)
        return sizeError_;
    *width = width_;
    return 0;
}

tjs_error TJS_INTF_METHOD ProbeImage::imageHeight(tjs_int* height) {
    if (sizeError_ < 0)
        return sizeError_;
    *height = height_;
    return 0;
}

tjs_error TJS_INTF_METHOD ProbeImage::pixelFormat(tjs_int* bitsPerPixel) {
    *bitsPerPixel = 32;
    return 0;
}

tjs_error TJS_INTF_METHOD ProbeImage::pitchBytes(tjs_int* pitch) {
    if (pitchError_ < 0)
        return pitchError_;
    *pitch = (bottomUp_ ? -stride_ : stride_) * 4;
    return 0;
}

tjs_error ProbeImage::answer(tjs_int row, uint32_t** pixels) {
    // The failing row is checked first, even when it lies outside the image.
    if (row == failingRow_) {
        if (rowError_ < 0)
            return rowError_;
        *pixels = nullptr;
        return 0;
    }
    if (row < 0 || row >= height_) {
        ++outsideRequests_;
        *pixels = stored(row < 0 ? 0 : height_ + 2 * kGuard - 1) + kGuard;
        return 0;
    }
    *pixels = stored(storedIndex(row)) + kGuard;
    return 0;
}

tjs_error TJS_INTF_METHOD ProbeImage::readRow(tjs_int row, const void** pixels) {
    // On an error answer leaves found null, so the caller's output becomes null as well.
    uint32_t* found = nullptr;
    const tjs_error result = answer(row, &found);
    *pixels = found;
    return result;
}

tjs_error TJS_INTF_METHOD ProbeImage::writeRow(tjs_int row, void** pixels) {
    uint32_t* found = nullptr;
    const tjs_error result = answer(row, &found);
    *pixels = found;
    return result;
}

} // namespace tavrelle_test
