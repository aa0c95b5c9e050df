// The text box page's preview: the working style on a white game screen.
#include "../render/canvas_rect.h"
#include "../render/renderer.h"
#include "../render/sprite_drawer.h"
#include "../shell/page_host.h"
#include "text_box_page.h"

#include <QRect>

namespace quorvale {

void TextBoxPage::draw(Renderer& renderer) {
    const CanvasSizePx canvas = host()
                                    ? CanvasSizePx{host()->canvasWidth(), host()->canvasHeight()}
                                    : CanvasSizePx{document_.canvasWidth, document_.canvasHeight};
    // The white screen covers the canvas whatever the zoom and scrolling.
    fillCanvasRect(renderer, CanvasRect{0, 0, double(canvas.width), double(canvas.height)}, canvas,
                   0xFFFFFFFFu);
    const TextBoxStyle& s = working_;
    // Canvas pixels in double: zoom 1 to 8 times 32-bit positions and offsets
    // stay below 2^36, exact in double.
    const double z = view().zoom();
    const CanvasRect layer{z * (double(s.left) + view().offsetX()),
                           z * (double(s.top) + view().offsetY()), z * s.width, z * s.height};
    if (s.frameSlot < 0) {
        // Alpha from the opacity, RGB from the colour, in 32-bit arithmetic.
        const uint32_t colour =
            (static_cast<uint32_t>(s.opacity) << 24) + static_cast<uint32_t>(s.color);
        fillCanvasRect(renderer, layer, canvas, colour);
    } else {
        // The image's top-left width x height pixels at the layer's place;
        // the sprite draws only the texels that reach the canvas. A size of
        // 0 or less shows nothing (and a QRect's right edge, x + width - 1,
        // would overflow for the most negative width).
        SpriteDrawer& sprite = renderer.sprite();
        if (s.width > 0 && s.height > 0 && sprite.begin()) {
            const QRect source(0, 0, s.width, s.height);
            sprite.draw(s.frameSlot, &source, float(z), float(z), float(layer.x), float(layer.y));
            sprite.end();
        }
        drawCanvasRect(renderer, layer, canvas, 0xFF0000FFu);
    }
    // The text area inside the margins, when it has room.
    const CanvasRect text{layer.x + z * s.marginl, layer.y + z * s.margint,
                          layer.width - z * (double(s.marginl) + s.marginr),
                          layer.height - z * (double(s.margint) + s.marginb)};
    if (text.width > 0 && text.height > 0)
        drawCanvasRect(renderer, text, canvas, 0xFFFF0000u);
}

} // namespace quorvale
