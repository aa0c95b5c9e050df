#include "renderer.h"

#include "canvas_widget.h"
#include "page_font.h"
#include "sprite_drawer.h"
#include "texture_table.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quorvale {

bool Renderer::failNextCreate = false;

namespace {

QColor argb(uint32_t colour) {
    return QColor(static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 24));
}

/// Moves endpoint (px, py) of the line to (qx, qy) onto the bound v = limit
/// of axis `xAxis` when it lies beyond it; false when the whole line does.
/// The other coordinate follows the slope, so lines along an axis stay exact.
bool clipEnd(double& px, double& py, double qx, double qy, bool xAxis, double limit, bool below) {
    double& p = xAxis ? px : py;
    double& other = xAxis ? py : px;
    const double q = xAxis ? qx : qy, qOther = xAxis ? qy : qx;
    if (below ? p >= limit : p <= limit)
        return true;
    if (below ? q < limit : q > limit)
        return false;
    // A line along this axis keeps its other coordinate as it is, even from
    // an infinity (where the slope's arithmetic would give NaN).
    if (qOther != other)
        other += (limit - p) * ((qOther - other) / (q - p));
    p = limit;
    return true;
}

/// Lines with every coordinate within +-2^20 are drawn as given. Others are
/// cut to the canvas widened by 2 pixels, in double; false when nothing of
/// the line is left, or a coordinate is not a number.
bool clipFarLine(QPointF& from, QPointF& to, QSize canvas) {
    constexpr double kNear = 1 << 20;
    double x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    bool near = true;
    for (double v : {x0, y0, x1, y1}) {
        if (std::isnan(v))
            return false;
        near = near && std::abs(v) <= kNear;
    }
    if (near)
        return true;
    const double hiX = canvas.width() + 2.0, hiY = canvas.height() + 2.0;
    for (const auto& [xAxis, limit, below] :
         {std::tuple{true, -2.0, true}, std::tuple{true, hiX, false}, std::tuple{false, -2.0, true},
          std::tuple{false, hiY, false}}) {
        if (!clipEnd(x0, y0, x1, y1, xAxis, limit, below) ||
            !clipEnd(x1, y1, x0, y0, xAxis, limit, below))
            return false;
    }
    for (double v : {x0, y0, x1, y1})
        if (!std::isfinite(v))
            return false; // an endpoint at infinity along a slope
    from = QPointF(x0, y0);
    to = QPointF(x1, y1);
    return true;
}

/// One channel of `colour` at alpha `a` (0 to 1) over the canvas byte `d`,
/// rounded to a byte: source alpha over the canvas, for every fill. For a
/// whole-number colour byte this is (colour A + d (255 - A)) / 255 rounded
/// exactly (checked for all alphas A, colours and canvas bytes).
uint32_t blendChannel(float colour, float a, uint32_t d) {
    const float blended = colour * a + static_cast<float>(d) * (1.0f - a);
    return static_cast<uint32_t>(std::lround(std::clamp(blended, 0.0f, 255.0f)));
}

/// A pixel edge from a float coordinate: rounded up, clamped to
/// [0, limit] in float before it is converted. NaN (the sum -inf + inf)
/// reads as 0.
int pixelEdge(float v, int limit) {
    if (!(v > 0))
        return 0;
    return static_cast<int>(std::min(std::ceil(v), static_cast<float>(limit)));
}

} // namespace

Renderer::Renderer()
    : textures_(std::make_unique<TextureTable>(*this)),
      sprite_(std::make_unique<SpriteDrawer>(*this)) {}

Renderer::~Renderer() {
    destroy();
}

bool Renderer::create(CanvasWidget* canvas, const RendererConfig& config) {
    createFailure_ = CreateFailure::None;
    if (!canvas) {
        createFailure_ = CreateFailure::NoGraphics;
        return false;
    }
    const bool fail = failNextCreate;
    failNextCreate = false;
    auto device = std::make_unique<Device>();
    device->canvas = canvas;
    if (!fail && config.backBufferWidth > 0 && config.backBufferHeight > 0)
        device->backBuffer =
            QImage(config.backBufferWidth, config.backBufferHeight, QImage::Format_RGB32);
    if (device->backBuffer.isNull()) {
        createFailure_ = CreateFailure::NoDevice;
        return false;
    }
    device->backBuffer.fill(0xFF000000u);
    device_ = std::move(device);
    // The "System" face, 16 pixels high and 8 wide.
    QFont system = pageFont(QStringLiteral("DejaVu Sans Mono"), 16, 8);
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
    work_ = FrameWork{};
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
    textCache_.clear();
    if (device_ && device_->inFrame)
        device_->painter.end();
    device_.reset();
}

const QFont& Renderer::usePageFont(const QString& face, int height, int width) {
    if (!pageFonts[0] || pageFontKey_.face != face || pageFontKey_.height != height ||
        pageFontKey_.width != width) {
        pageFonts[0] = pageFont(face, height, width);
        pageFontKey_ = PageFontKey{face, height, width};
    }
    return *pageFonts[0];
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
    ++work_.lines;
    QPainter* p = painter();
    if (!p)
        return;
    QPointF from(x1, y1), to(x2, y2);
    if (!clipFarLine(from, to, device_->backBuffer.size()))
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
    p->drawLine(from, to);
}

void Renderer::drawLines(const std::vector<QLineF>& lines, uint32_t colour) {
    if (!painter() || colour >> 24 != 0xFF) {
        for (const QLineF& line : lines)
            drawLine(static_cast<float>(line.x1()), static_cast<float>(line.y1()), colour,
                     static_cast<float>(line.x2()), static_cast<float>(line.y2()), colour);
        return;
    }
    QImage& target = device_->backBuffer;
    const int w = target.width(), h = target.height();
    const auto whole = [](double v) { return std::abs(v) <= (1 << 20) && v == std::floor(v); };
    // Vertical lines, cut to the canvas: column x, rows y0..y1 (inclusive).
    struct Column {
        int x, y0, y1;
    };
    std::vector<Column> columns;
    int top = h, bottom = -1;
    for (const QLineF& line : lines) {
        const double x1 = line.x1(), y1 = line.y1(), x2 = line.x2(), y2 = line.y2();
        if (!whole(x1) || !whole(y1) || !whole(x2) || !whole(y2) || (x1 != x2 && y1 != y2)) {
            drawLine(static_cast<float>(x1), static_cast<float>(y1), colour, static_cast<float>(x2),
                     static_cast<float>(y2), colour);
            continue;
        }
        ++work_.lines;
        // Both end pixels are drawn, as drawLine draws them.
        const int ax = static_cast<int>(std::min(x1, x2)), bx = static_cast<int>(std::max(x1, x2));
        const int ay = static_cast<int>(std::min(y1, y2)), by = static_cast<int>(std::max(y1, y2));
        if (bx < 0 || ax >= w || by < 0 || ay >= h)
            continue;
        if (ax == bx) {
            columns.push_back({ax, std::max(ay, 0), std::min(by, h - 1)});
            top = std::min(top, columns.back().y0);
            bottom = std::max(bottom, columns.back().y1);
        } else {
            auto* row = reinterpret_cast<uint32_t*>(target.scanLine(ay));
            std::fill(row + std::max(ax, 0), row + std::min(bx, w - 1) + 1, colour);
        }
    }
    // Row by row, so that each canvas row is visited once however many
    // columns there are.
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(target.scanLine(y));
        for (const Column& c : columns)
            if (y >= c.y0 && y <= c.y1)
                row[c.x] = colour;
    }
}

void Renderer::drawRect(float x, float y, float width, float height, uint32_t colour) {
    drawLine(x, y, colour, x + width, y, colour);
    drawLine(x + width, y, colour, x + width, y + height, colour);
    drawLine(x + width, y + height, colour, x, y + height, colour);
    drawLine(x, y + height, colour, x, y, colour);
}

void Renderer::fillRect(float x, float y, float width, float height, uint32_t topLeft,
                        uint32_t topRight, uint32_t bottomRight, uint32_t bottomLeft) {
    if (!painter() || !(width > 0) || !(height > 0) || std::isnan(x) || std::isnan(y))
        return;
    QImage& target = device_->backBuffer;
    // Pixels whose centre (i, j) lies in [x, x + width) x [y, y + height).
    const int x0 = pixelEdge(x, target.width());
    const int y0 = pixelEdge(y, target.height());
    const int x1 = pixelEdge(x + width, target.width());
    const int y1 = pixelEdge(y + height, target.height());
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
    if (uniform) {
        // Translucent: a channel's result depends only on the canvas's byte,
        // so each of the 256 is blended once and looked up.
        const float a = c[0][0] / 255.0f;
        uint32_t blended[3][256];
        for (int ch = 1; ch < 4; ++ch)
            for (uint32_t d = 0; d < 256; ++d)
                blended[ch - 1][d] = blendChannel(c[0][ch], a, d) << (24 - 8 * ch);
        for (int j = y0; j < y1; ++j) {
            auto* row = reinterpret_cast<uint32_t*>(target.scanLine(j));
            for (int i = x0; i < x1; ++i) {
                const uint32_t old = row[i];
                row[i] = 0xFF000000u | blended[0][(old >> 16) & 0xFF] |
                         blended[1][(old >> 8) & 0xFF] | blended[2][old & 0xFF];
            }
        }
        return;
    }
    for (int j = y0; j < y1; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(target.scanLine(j));
        const float v = (j - y) / height;
        for (int i = x0; i < x1; ++i) {
            // Two triangles of the fan: top-left, top-right, bottom-right
            // above the diagonal; top-left, bottom-right, bottom-left below.
            float colour[4];
            const float u = (i - x) / width;
            for (int ch = 0; ch < 4; ++ch)
                colour[ch] = u >= v
                                 ? c[0][ch] + u * (c[1][ch] - c[0][ch]) + v * (c[2][ch] - c[1][ch])
                                 : c[0][ch] + v * (c[3][ch] - c[0][ch]) + u * (c[2][ch] - c[3][ch]);
            // Source alpha over the canvas.
            const float a = colour[0] / 255.0f;
            const uint32_t old = row[i];
            uint32_t out = 0xFF000000u;
            for (int ch = 1; ch < 4; ++ch)
                out |= blendChannel(colour[ch], a, (old >> (24 - 8 * ch)) & 0xFF) << (24 - 8 * ch);
            row[i] = out;
        }
    }
}

void Renderer::drawText(const QFont& font, const QString& text, const QRect& rect,
                        uint32_t colour) {
    ++work_.texts;
    QPainter* p = painter();
    if (!p || colour >> 24 == 0 || rect.isEmpty())
        return;
    // A box of up to 256 x 64 pixels is drawn from its cached picture.
    if (rect.width() <= 256 && rect.height() <= 64 && text.size() <= 32) {
        p->drawImage(rect.topLeft(), textCache_.picture(font, text, rect.size(), colour));
        return;
    }
    p->save();
    p->setClipRect(rect);
    p->setFont(font);
    p->setPen(argb(colour));
    p->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p->restore();
}

} // namespace quorvale
