// The preview canvas size chosen from the screen size.
#pragma once

#include <optional>

namespace quorvale {

struct CanvasSize {
    int width;
    int height;
    bool operator==(const CanvasSize& o) const { return width == o.width && height == o.height; }
};

/// 1024 x 768, 800 x 600 or 640 x 480 by the first row the screen fits;
/// nothing for a screen too small to run on.
std::optional<CanvasSize> chooseCanvasSize(int screenWidth, int screenHeight);

} // namespace quorvale
