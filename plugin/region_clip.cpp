#include "region_clip.h"

#include <algorithm>
#include <cstdint>

namespace tavrelle {
namespace {

/// One axis of a rectangle: its start in the image, its length, its start
/// in the destination and in the two sources.
struct Axis {
    tjs_int& start;
    tjs_int& length;
    tjs_int& destination;
    tjs_int& first;
    tjs_int& second;
};

/// Moves `value` on by `skip` (0..2^31), saturating at the int32 range: a
/// source offset is only a position to sample from, never an index.
tjs_int advanced(tjs_int value, int64_t skip) {
    return static_cast<tjs_int>(std::min<int64_t>(value + skip, INT32_MAX));
}

/// Offsets j along the axis that are inside both: 0 <= start + j < size and
/// 0 <= destination + j < destinationSize, for 0 <= j < length. Every term
/// lies within +-2^32, so int64 holds the sums.
bool clipAxis(Axis axis, tjs_int size, tjs_int destinationSize) {
    const int64_t start = axis.start, destination = axis.destination;
    const int64_t low = std::max<int64_t>({0, -start, -destination});
    const int64_t high = std::min<int64_t>(
        {axis.length, int64_t{size} - start, int64_t{destinationSize} - destination});
    if (high <= low)
        return false;
    // low <= 2^31 and the new starts lie in 0..size (0..destinationSize).
    axis.start = static_cast<tjs_int>(start + low);
    axis.destination = static_cast<tjs_int>(destination + low);
    axis.first = advanced(axis.first, low);
    axis.second = advanced(axis.second, low);
    axis.length = static_cast<tjs_int>(high - low);
    return true;
}

} // namespace

bool clipRegion(tTVPDivisibleData& region, tjs_int imageWidth, tjs_int imageHeight,
                tjs_int destinationWidth, tjs_int destinationHeight) {
    tTVPDivisibleData clipped = region;
    if (!clipAxis({clipped.x, clipped.width, clipped.destinationX, clipped.firstX, clipped.secondX},
                  imageWidth, destinationWidth) ||
        !clipAxis(
            {clipped.y, clipped.height, clipped.destinationY, clipped.firstY, clipped.secondY},
            imageHeight, destinationHeight))
        return false;
    region = clipped;
    return true;
}

} // namespace tavrelle
