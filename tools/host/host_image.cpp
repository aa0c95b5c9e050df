/*
 * An image of 32-bit pixels is kept in one vector whose stored rows are width plus padding pixels
 * apart. row() turns a logical row into a stored one, flipping for bottom-up images, and readRow,
 * writeRow, picture and assign all go through it. Images made by createShared are counted in a
 * file-wide counter and delete themselves when their reference count, which starts at 1, reaches
 * zero. Images not made by createShared stay owned by whoever made them.
 */
#include "host_image.h"

#include <cstdio>
#include <cstdlib>

namespace tavrelle_host {
namespace {
int liveShared = 0;
}

// The padding pixels and the unassigned pixels start as a fixed non-zero fill rather than zero.
HostImage::HostImage(int width, int height, int paddingPixels, bool bottomUp)
    : width_(width), height_(height), stride_(width + paddingPixels), bottomUp_(bottomUp),
      storage_(static_cast<size_t>(stride_) * height, 0xDEADBEEFu) {}

HostImage::HostImage(const Picture& picture, int paddingPixels, bool bottomUp)
    : HostImage(picture.width, picture.height, paddingPixels, bottomUp) {
    assign(picture);
}

HostImage::~HostImage() {
    if (shared_)
        --liveShared;
}

HostImage* HostImage::createShared(const Picture& picture) {
    HostImage* image = new HostImage(picture);
    image->shared_ = true;
    ++liveShared;
    return image;
}

int HostImage::liveSharedCount() {
    return liveShared;
}

tjs_error TJS_INTF_METHOD HostImage::addReference() {
    ++refCount_;
    return 0;
}

tjs_error TJS_INTF_METHOD HostImage::releaseReference() {
    // Only images made by createShared free themselves. For any other image a release just lowers
    // the count.
    if (--refCount_ == 0 && shared_)
        delete this;
    return 0;
}

tjs_error TJS_INTF_METHOD HostImage::imageWidth(tjs_int* width) {
    *width = width_;
    return 0;
}

tjs_error TJS_INTF_METHOD HostImage::imageHeight(tjs_int* height) {
    *height = height_;
    return 0;
}

tjs_error TJS_INTF_METHOD HostImage::pixelFormat(tjs_int* bitsPerPixel) {
    *bitsPerPixel = 32;
    return 0;
}

tjs_error TJS_INTF_METHOD HostImage::pitchBytes(tjs_int* pitch) {
    *pitch = (bottomUp_ ? -stride_ : stride_) * 4;
    return 0;
}

uint32_t* HostImage::row(int y) {
    if (y < 0 || y >= height_) {
        // A handler asked for a row outside the image: a fault in the handler.
        std::fprintf(stderr, "HostImage: row %d outside 0..%d\n", y, height_ - 1);
        std::abort();
    }
    // Example: with height 4 bottom-up, logical row 0 is stored row 3 and row 3 is stored row 0.
    const int stored = bottomUp_ ? height_ - 1 - y : y;
    return storage_.data() + static_cast<size_t>(stored) * stride_;
}

const uint32_t* HostImage::row(int y) const {
    return const_cast<HostImage*>(this)->row(y);
}

tjs_error TJS_INTF_METHOD HostImage::readRow(tjs_int row, const void** pixels) {
    // Only readRow is counted, and writeRow is not.
    ++rowReads_;
    *pixels = this->row(row);
    return 0;
}

tjs_error TJS_INTF_METHOD HostImage::writeRow(tjs_int row, void** pixels) {
    *pixels = this->row(row);
    return 0;
}

Picture HostImage::picture() const {
    Picture result(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            result.at(x, y) = row(y)[x];
    return result;
}

// Only the overlap is copied. A 2x3 picture into a 4x4 image writes the top-left 2x3 pixels and
// leaves the rest as they were.
void HostImage::assign(const Picture& picture) {
    for (int y = 0; y < height_ && y < picture.height; ++y)
        for (int x = 0; x < width_ && x < picture.width; ++x)
            row(y)[x] = picture.at(x, y);
}

} // namespace tavrelle_host
