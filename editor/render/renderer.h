// The drawing device of the preview canvas: a 32-bit back buffer drawn with
// QPainter and presented to the canvas each frame, paced to the target rate.
#pragma once

#include "frame_pacer.h"
#include "text_cache.h"

#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QRect>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quorvale {

class CanvasWidget;
class TextureTable;
class SpriteDrawer;

struct RendererConfig {
    uint32_t targetFrameRate = 50;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Why the last create failed.
    enum class CreateFailure {
        None,
        NoGraphics, ///< no canvas to draw on: nothing to tell the author on
        NoDevice,   ///< the device could not be made on the canvas
    };

    /// Creates the device on `canvas`; false when it cannot, and then
    /// createFailure() says why. The renderer shows no message itself.
    bool create(CanvasWidget* canvas, const RendererConfig& config);
    CreateFailure createFailure() const { return createFailure_; }
    /// Clears the back buffer to opaque black and begins drawing; false
    /// without a device.
    bool beginFrame();
    /// Draws the frame-rate text, presents the frame and waits for the
    /// frame's time to pass; false without a device.
    bool endFrame();
    /// Releases textures, fonts and the device; may be called again.
    void destroy();
    bool hasDevice() const { return device_ != nullptr; }

    /// Lines may reach far beyond the canvas: coordinates beyond +-2^20 (or
    /// infinite) are cut to the canvas first; a line that misses it draws
    /// nothing, and so does a sloped line with an infinite end or any line
    /// with a NaN.
    void drawLine(float x1, float y1, uint32_t colour1, float x2, float y2, uint32_t colour2);
    /// Many lines in one colour, as drawLine draws each. Lines along an axis
    /// with whole-pixel ends in an opaque colour (a grid's) are written in
    /// one pass over the canvas rows; others go through drawLine.
    void drawLines(const std::vector<QLineF>& lines, uint32_t colour);
    void drawRect(float x, float y, float width, float height, uint32_t colour);
    /// Corner colours: top-left, top-right, bottom-right, bottom-left.
    void fillRect(float x, float y, float width, float height, uint32_t topLeft, uint32_t topRight,
                  uint32_t bottomRight, uint32_t bottomLeft);

    /// Draws `text` top-left aligned and clipped to `rect` in `font`. Short
    /// texts in small boxes are rendered once and reused.
    void drawText(const QFont& font, const QString& text, const QRect& rect, uint32_t colour);

    /// What the frame being drawn (or the last one) asked for: drawLine and
    /// drawText calls since beginFrame.
    struct FrameWork {
        int64_t lines = 0;
        int64_t texts = 0;
    };
    const FrameWork& work() const { return work_; }

    /// Where and in which colour the frame-rate text is drawn; colour 0
    /// draws none.
    void setRateText(const QRect& rect, uint32_t colour);
    std::string rateText() const;
    const FramePacer& pacer() const { return pacer_; }

    /// The back buffer: what the next present shows.
    QImage& backBuffer();
    /// Painting onto the back buffer within a frame (nullptr outside one).
    QPainter* painter();

    TextureTable& textures() { return *textures_; }
    SpriteDrawer& sprite() { return *sprite_; }
    /// Fonts pages may put here; the first is the one pages use.
    std::array<std::optional<QFont>, 4> pageFonts;
    /// The first page font as pageFont(face, height, width) makes it: made
    /// when the slot holds another font or none, and kept there for the
    /// frames after.
    const QFont& usePageFont(const QString& face, int height, int width);

    /// Frames only: no pacing wait (benchmarks and tests measure a tick's
    /// own work with it).
    void setPacing(bool on) { pacing_ = on; }

    /// Test seam: makes the next create fail as if no device could be made.
    static bool failNextCreate;

private:
    struct Device {
        CanvasWidget* canvas = nullptr;
        QImage backBuffer;
        QPainter painter;
        bool inFrame = false;
    };

    std::unique_ptr<Device> device_;
    CreateFailure createFailure_ = CreateFailure::None;
    std::unique_ptr<TextureTable> textures_;
    std::unique_ptr<SpriteDrawer> sprite_;
    std::optional<QFont> systemFont_;
    FramePacer pacer_;
    QRect rateTextRect_;
    uint32_t rateTextColour_ = 0;
    bool pacing_ = true;
    FrameWork work_;
    TextCache textCache_;
    /// What the first page font was made from by usePageFont.
    struct PageFontKey {
        QString face;
        int height = 0, width = 0;
    } pageFontKey_;
};

} // namespace quorvale
