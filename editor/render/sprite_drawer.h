// Draws textures onto the canvas: a source rectangle (or the whole image)
// scaled and translated, with bilinear filtering clamped at the image's
// edges, multiplied by a modulate colour and blended by its alpha.
#pragma once

#include <QRect>

#include <cstdint>

namespace quorvale {

class Renderer;

class SpriteDrawer {
public:
    explicit SpriteDrawer(Renderer& renderer) : renderer_(renderer) {}

    /// Opens a group of draws; false outside a frame.
    bool begin();
    /// Draws the texture of `slot`. `source` null draws the whole image. Its
    /// top-left texel lands on (translateX, translateY); each texel covers
    /// scaleX x scaleY canvas pixels. Rotation is not supported: only angle 0
    /// draws. False (nothing drawn) for an empty slot, no open group, a
    /// non-zero angle, or a source rectangle with a negative left or top, a
    /// right or bottom before its left or top, or a left or top beyond the
    /// image; parts of a source rectangle beyond the image are transparent.
    bool draw(int slot, const QRect* source, float scaleX, float scaleY, float translateX,
              float translateY, uint32_t modulate = 0xFFFFFFFFu, float angle = 0.0f);
    void end();

private:
    Renderer& renderer_;
    bool open_ = false;
};

} // namespace quorvale
