// Rectangles far outside the canvas: drawn as the visible part of the whole
// rectangle, and translucent fills blended exactly.
#include "render/canvas_rect.h"
#include "render/canvas_widget.h"
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quorvale {
namespace {

constexpr CanvasSizePx kCanvas{200, 150};

TEST(CanvasRect, Intersects) {
    struct Case {
        CanvasRect rect;
        bool intersects;
    };
    for (const Case& c : {
             Case{{10, 10, 5, 5}, true}, Case{{-1e12, -1e12, 2e12, 2e12}, true},
             Case{{200, 0, 10, 10}, false},                              // starts at the right edge
             Case{{-10, 0, 10, 10}, false},                              // ends at the left edge
             Case{{-9, 0, 10, 10}, true}, Case{{50, 50, -60, 10}, true}, // extends left
             Case{{50, 50, 0, 10}, false},                               // no width
             Case{{0, 1e12, 10, -1e12 + 1}, true}, // from below the canvas up into it
         })
        EXPECT_EQ(intersectsCanvas(c.rect, kCanvas), c.intersects)
            << c.rect.x << " " << c.rect.y << " " << c.rect.width << " " << c.rect.height;
}

class CanvasRectDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_.resize(kCanvas.width + 2, kCanvas.height + 2);
        RendererConfig config;
        config.backBufferWidth = kCanvas.width;
        config.backBufferHeight = kCanvas.height;
        ASSERT_TRUE(renderer_.create(&canvas_, config));
        renderer_.setPacing(false);
        ASSERT_TRUE(renderer_.beginFrame());
    }
    uint32_t at(int x, int y) { return renderer_.backBuffer().pixel(x, y); }
    std::vector<int> columnsOf(uint32_t colour, int y) {
        std::vector<int> columns;
        for (int x = 0; x < kCanvas.width; ++x)
            if (at(x, y) == colour)
                columns.push_back(x);
        return columns;
    }
    CanvasWidget canvas_;
    Renderer renderer_;
};

TEST_F(CanvasRectDrawTest, FarFillsCoverWhatCanBeSeen) {
    fillCanvasRect(renderer_, {-1e12, 10, 1e12 + 50, 5}, kCanvas, 0xFF00FF00u);
    fillCanvasRect(renderer_, {150, -3e11, 1e15, 3e11 + 2}, kCanvas, 0xFFFF0000u);
    fillCanvasRect(renderer_, {1e12, 0, 10, 10}, kCanvas, 0xFFFFFFFFu);
    fillCanvasRect(renderer_, {100, 100, -20, 10}, kCanvas, 0xFFFFFFFFu); // negative: nothing
    EXPECT_EQ(at(0, 10), 0xFF00FF00u);
    EXPECT_EQ(at(49, 14), 0xFF00FF00u);
    EXPECT_EQ(at(50, 14), 0xFF000000u);
    EXPECT_EQ(at(0, 15), 0xFF000000u);
    EXPECT_EQ(columnsOf(0xFFFF0000u, 1).size(), 50u); // x 150 to 199, rows 0 and 1
    EXPECT_EQ(at(199, 1), 0xFFFF0000u);
    EXPECT_EQ(at(150, 2), 0xFF000000u);
    EXPECT_EQ(at(85, 105), 0xFF000000u);
}

TEST_F(CanvasRectDrawTest, TranslucentFillsBlendExactly) {
    fillCanvasRect(renderer_, {0, 0, 200, 150}, kCanvas, 0xFF0080FFu);
    // Alpha 64 over (0, 128, 255): red 255 * 64 / 255 = 64; green
    // 128 * 64 / 255 + 128 * 191 / 255 = 128; blue 255 * 191 / 255 = 191.
    fillCanvasRect(renderer_, {-1e9, -1e9, 2e9, 2e9}, kCanvas, 0x40FF8000u);
    EXPECT_EQ(at(0, 0), 0xFF4080BFu);
    EXPECT_EQ(at(199, 149), 0xFF4080BFu);
    // Alpha 1 of white over (64, 128, 191): 1 + d * 254 / 255 gives 64.75,
    // 128.498 and 191.25, rounded to 65, 128 and 191.
    fillCanvasRect(renderer_, {10, 10, 1, 1}, kCanvas, 0x01FFFFFFu);
    EXPECT_EQ(at(10, 10), 0xFF4180BFu);
}

TEST_F(CanvasRectDrawTest, TranslucentFillsMatchTheExactBlendOnEveryByte) {
    // Under a 16 x 16 square every channel takes each of its 256 values once:
    // red k, green 7k + 3 (mod 256), blue 255 - k for the k-th pixel.
    const auto background = [](int k) {
        const uint32_t r = static_cast<uint32_t>(k), g = (r * 7 + 3) & 0xFF, b = 255 - r;
        return 0xFF000000u | r << 16 | g << 8 | b;
    };
    // A colour byte c at alpha A over the canvas byte d: (c A + d (255 - A)) / 255
    // rounded to the nearest integer, in exact integer arithmetic (the
    // quotient is never a half, as 255 is odd).
    const auto exact = [](uint32_t c, uint32_t alpha, uint32_t d) {
        return (2 * (c * alpha + d * (255 - alpha)) + 255) / 510;
    };
    std::mt19937 random(12);
    QImage& canvas = renderer_.backBuffer();
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (int draw = 0; draw < 8; ++draw) {
            const uint32_t rgb = random() & 0xFFFFFFu;
            for (int k = 0; k < 256; ++k)
                canvas.setPixel(k % 16, k / 16, background(k));
            fillCanvasRect(renderer_, {0, 0, 16, 16}, kCanvas, alpha << 24 | rgb);
            for (int k = 0; k < 256; ++k) {
                const uint32_t old = background(k);
                uint32_t expected = 0xFF000000u;
                for (int shift : {16, 8, 0})
                    expected |= exact(rgb >> shift & 0xFF, alpha, old >> shift & 0xFF) << shift;
                ASSERT_EQ(at(k % 16, k / 16), expected)
                    << std::hex << "colour " << (alpha << 24 | rgb) << " over " << old;
            }
        }
    }
}

TEST_F(CanvasRectDrawTest, FarOutlinesShowTheirVisibleEdges) {
    // Left edge far away: the top, bottom and right edges show.
    drawCanvasRect(renderer_, {-1e12, 20, 1e12 + 100, 30}, kCanvas, 0xFFFF0000u);
    EXPECT_EQ(columnsOf(0xFFFF0000u, 35), std::vector<int>{100});
    EXPECT_EQ(columnsOf(0xFFFF0000u, 20).size(), 101u); // x 0 to 100
    EXPECT_EQ(columnsOf(0xFFFF0000u, 50).size(), 101u);
    // Around the whole canvas: nothing shows.
    drawCanvasRect(renderer_, {-5e11, -5e11, 1e12, 1e12}, kCanvas, 0xFF00FF00u);
    int green = 0;
    for (int y = 0; y < kCanvas.height; ++y)
        green += static_cast<int>(columnsOf(0xFF00FF00u, y).size());
    EXPECT_EQ(green, 0);
}

} // namespace
} // namespace quorvale
