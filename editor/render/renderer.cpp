#include "renderer.h"

#include "../forms/dialogs.h"
#include "canvas_widget.h"
#include "sprite_drawer.h"
#include "texture_table.h"

#include <algorithm>
#include <cmath>

namespace quorvale {

bool Renderer::failNextCreate = false;

namespace {

QColor argb(uint32_t colour) {
    return QColor(static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 24));
}

} // namespace

Renderer::Renderer()
    : textures_(std::make_unique<TextureTable>(*this)),
      sprite_(std::make_unique<SpriteDrawer>(*this)) {}

Renderer::~Renderer() {
    destroy();
}

bool Renderer::create(CanvasWidget* canvas, const RendererConfig& config) {
    if (!canvas)
        return false; // no graphics system: nothing to show a message on
    const bool fail = failNextCreate;
    failNextCreate = false;
    auto device = std::make_unique<Device>();
    device->canvas = canvas;
    if (!fail && config.backBufferWidth > 0 && config.backBufferHeight > 0)
        device->backBuffer =
            QImage(config.backBufferWidth, config.backBufferHeight, QImage::Format_RGB32);
    if (device->backBuffer.isNull()) {
        // A message box of the canvas with the system's default caption.
        showMessage(canvas, QStringLiteral("Error"), QStringLiteral("无法创建显示设备"));
        return false;
    }
    device->backBuffer.fill(0xFF000000u);
    device_ = std::move(device);
    QFont system(QStringLiteral("DejaVu Sans Mono"));
    system.setPixelSize(16);
    system.setStyleHint(QFont::Monospace);
    systemFont_ = system;
    pacer_.start(config.targetFrameRate);
    return true;
}

bool Renderer::beginFrame() {
    if (!device_)
        return false;
    if (device_->inFrame)
        device_->painter.end();
    device_->backBuffer.fill(0xFF000000u);
    device_->painter.begin(&device_->backBuffer);
    device_->inFrame = true;
    return true;
}

bool Renderer::endFrame() {
    if (!device_)
        return false;
    if (!device_->inFrame) {
        device_->painter.begin(&device_->backBuffer);
        device_->inFrame = true;
    }
    if (rateTextColour_ != 0 && systemFont_)
        drawText(*systemFont_, QString::fromStdString(rateText()), rateTextRect_, rateTextColour_);
    device_->painter.end();
    device_->inFrame = false;
    device_->canvas->present(device_->backBuffer);
    if (pacing_)
        pacer_.endFrame();
    else
        pacer_.countFrame();
    return true;
}

void Renderer::destroy() {
    textures_->releaseAll();
    for (auto& font : pageFonts)
        font.reset();
    systemFont_.reset();
    if (device_ && device_->inFrame)
        device_->painter.end();
    device_.reset();
}

QImage& Renderer::backBuffer() {
    static QImage none;
    return device_ ? device_->backBuffer : none;
}

QPainter* Renderer::painter() {
    return device_ && device_->inFrame ? &device_->painter : nullptr;
}

void Renderer::setRateText(const QRect& rect, uint32_t colour) {
    rateTextRect_ = rect;
    rateTextColour_ = colour;
}

std::string Renderer::rateText() const {
    return frameRateText(pacer_.measuredFrameRate());
}

void Renderer::drawLine(float x1, float y1, uint32_t colour1, float x2, float y2,
                        uint32_t colour2) {
    QPainter* p = painter();
    if (!p)
        return;
    QPen pen;
    pen.setWidth(1);
    pen.setCosmetic(true);
    if (colour1 == colour2) {
        pen.setColor(argb(colour1));
    } else {
        QLinearGradient gradient(QPointF(x1, y1), QPointF(x2, y2));
        gradient.setColorAt(0, argb(colour1));
        gradient.setColorAt(1, argb(colour2));
        pen.setBrush(gradient);
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(pen);
    p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Renderer::drawRect(float x, float y, float width, float height, uint32_t colour) {
    drawLine(x, y, colour, x + width, y, colour);
    drawLine(x + width, y, colour, x + width, y + height, colour);
    drawLine(x + width, y + height, colour, x, y + height, colour);
    drawLine(x, y + height, colour, x, y, colour);
}

void Renderer::fillRect(float x, float y, float width, float height, uint32_t topLeft,
                        uint32_t topRight, uint32_t bottomRight, uint32_t bottomLeft) {
    if (!painter() || !(width > 0) || !(height > 0))
        return;
    QImage& target = device_->backBuffer;
    // Pixels whose centre (i, j) lies in [x, x + width) x [y, y + height).
    const int x0 = std::max(0, static_cast<int>(std::ceil(x)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(y)));
    const int x1 = std::min(target.width(), static_cast<int>(std::ceil(x + width)));
    const int y1 = std::min(target.height(), static_cast<int>(std::ceil(y + height)));
    if (x0 >= x1 || y0 >= y1)
        return;
    const uint32_t corners[4] = {topLeft, topRight, bottomRight, bottomLeft};
    float c[4][4]; // corner, channel (a, r, g, b)
    for (int k = 0; k < 4; ++k)
        for (int ch = 0; ch < 4; ++ch)
            c[k][ch] = static_cast<float>((corners[k] >> (24 - 8 * ch)) & 0xFF);
    const bool uniform = topLeft == topRight && topLeft == bottomRight && topLeft == bottomLeft;
    if (uniform && (topLeft >> 24) == 0xFF) {
        // Opaque: the colour itself.
        for (int j = y0; j < y1; ++j)
            std::fill_n(reinterpret_cast<uint32_t*>(target.scanLine(j)) + x0, x1 - x0,
                        topLeft | 0xFF000000u);
        return;
    }
    for (int j = y0; j < y1; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(target.scanLine(j));
        const float v = (j - y) / height;
        for (int i = x0; i < x1; ++i) {
            float colour[4];
            if (uniform) {
                for (int ch = 0; ch < 4; ++ch)
                    colour[ch] = c[0][ch];
            } else {
                // Two triangles of the fan: top-left, top-right, bottom-right
                // above the diagonal; top-left, bottom-right, bottom-left below.
                const float u = (i - x) / width;
                for (int ch = 0; ch < 4; ++ch)
                    colour[ch] =
                        u >= v ? c[0][ch] + u * (c[1][ch] - c[0][ch]) + v * (c[2][ch] - c[1][ch])
                               : c[0][ch] + v * (c[3][ch] - c[0][ch]) + u * (c[2][ch] - c[3][ch]);
            }
            // Source alpha over the canvas.
            const float a = colour[0] / 255.0f;
            const uint32_t old = row[i];
            uint32_t out = 0xFF000000u;
            for (int ch = 1; ch < 4; ++ch) {
                const float d = static_cast<float>((old >> (24 - 8 * ch)) & 0xFF);
                const float blended = colour[ch] * a + d * (1.0f - a);
                out |= static_cast<uint32_t>(std::lround(std::clamp(blended, 0.0f, 255.0f)))
                       << (24 - 8 * ch);
            }
            row[i] = out;
        }
    }
}

void Renderer::drawText(const QFont& font, const QString& text, const QRect& rect,
                        uint32_t colour) {
    QPainter* p = painter();
    if (!p || colour >> 24 == 0)
        return;
    p->save();
    p->setClipRect(rect);
    p->setFont(font);
    p->setPen(argb(colour));
    p->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p->restore();
}

} // namespace quorvale
