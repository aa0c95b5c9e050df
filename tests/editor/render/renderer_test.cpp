// The renderer on a real canvas: frames, lines, rectangles, fills, text,
// textures and sprites, read back from the back buffer.
#include "../gui/gui_fixture.h"
#include "common/safe_write.h"
#include "render/canvas_widget.h"
#include "render/image/decoded_image.h"
#include "render/renderer.h"
#include "render/sprite_drawer.h"
#include "render/text_cache.h"
#include "render/texture_table.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <tuple>

namespace quorvale {
namespace {

// Two decimals, cut rather than rounded: 9.375 shows 9.37 and 49.999 shows 49.99 rather than
// 50.00.
TEST(FrameRateText, DigitsAreCutNotRounded) {
    struct Case {
        double rate;
        const char* text;
    };
    for (const Case& c :
         {Case{0.0, "0.00"}, Case{50.0, "50.00"}, Case{12.5, "12.50"}, Case{9.375, "9.37"},
          Case{49.999, "49.99"}, Case{3.0625, "3.06"}, Case{100.1, "100.10"}, Case{7.005, "7.00"}})
        EXPECT_EQ(frameRateText(c.rate), c.text) << c.rate;
    // Rates no clock gives: never an undefined conversion.
    EXPECT_EQ(frameRateText(std::numeric_limits<double>::infinity()), "1000000000.00");
    // NaN and negative rates both fall to 0.00, while infinity is capped at the largest text shown
    // above.
    EXPECT_EQ(frameRateText(std::nan("")), "0.00");
    EXPECT_EQ(frameRateText(-3.5), "0.00");
}

// The arguments read as frames, elapsed nanoseconds and the previous rate: 50 frames in 1000000000
// give 50.0 and in twice that 25.0, while an elapsed time of zero or below returns the previous
// rate unchanged.
TEST(FrameRate, NoTimePassedKeepsThePreviousRate) {
    EXPECT_EQ(frameRate(50, 1000000000, 0.0), 50.0);
    EXPECT_EQ(frameRate(50, 2000000000, 0.0), 25.0);
    EXPECT_EQ(frameRate(50, 0, 12.5), 12.5) << "not infinity";
    EXPECT_EQ(frameRate(50, -5, 12.5), 12.5);
}

// The back buffer is 200 x 150 inside a 202 x 152 widget, and every pixel check reads it; pacing
// is off so frames never wait for the clock.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_.resize(202, 152);
        RendererConfig config;
        config.backBufferWidth = 200;
        config.backBufferHeight = 150;
        ASSERT_TRUE(renderer_.create(&canvas_, config));
        renderer_.setPacing(false);
    }
    // The tests call this after endFrame, so the buffer must keep its content past the frame;
    // wherever nothing was drawn it holds opaque black 0xFF000000.
    uint32_t at(int x, int y) { return renderer_.backBuffer().pixel(x, y); }

    CanvasWidget canvas_;
    Renderer renderer_;
};

TEST_F(RendererTest, LinesRectanglesAndFills) {
    ASSERT_TRUE(renderer_.beginFrame());
    // A horizontal line from x 10 to 20 on row 5; the row below must stay black, so the line is
    // one pixel thick.
    renderer_.drawLine(10, 5, 0xFF00FF00u, 20, 5, 0xFF00FF00u);
    // An outline 10 wide and 5 high covers 11 columns, 30 to 40, and 6 rows, 30 to 35, unlike
    // fillRect, which stops before x + width.
    renderer_.drawRect(30, 30, 10, 5, 0xFFFF0000u);
    renderer_.fillRect(100, 100, 10, 10, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu);
    // Alpha 0x80 is 128, and 255 * 128 / 255 = 128 per channel gives the 0xFF808080 checked below.
    renderer_.fillRect(120, 100, 10, 10, 0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu);
    // One colour per corner: the top-left pixel takes the first, and the middle pixel must be a
    // mix that is neither that red nor the background.
    renderer_.fillRect(140, 100, 11, 11, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
    renderer_.fillRect(160, 100, 0, 10, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    ASSERT_TRUE(renderer_.endFrame());
    EXPECT_EQ(at(10, 5), 0xFF00FF00u);
    EXPECT_EQ(at(15, 5), 0xFF00FF00u);
    EXPECT_EQ(at(15, 6), 0xFF000000u);
    // The outline covers both corners' columns and rows, the inside is empty.
    for (int x = 30; x <= 40; ++x) {
        EXPECT_EQ(at(x, 30), 0xFFFF0000u) << x;
        EXPECT_EQ(at(x, 35), 0xFFFF0000u) << x;
    }
    EXPECT_EQ(at(30, 33), 0xFFFF0000u);
    EXPECT_EQ(at(40, 33), 0xFFFF0000u);
    EXPECT_EQ(at(35, 33), 0xFF000000u);
    // A filled rectangle covers [x, x + width) x [y, y + height).
    EXPECT_EQ(at(100, 100), 0xFF0000FFu);
    EXPECT_EQ(at(109, 109), 0xFF0000FFu);
    EXPECT_EQ(at(110, 109), 0xFF000000u);
    EXPECT_EQ(at(109, 110), 0xFF000000u);
    // Half-transparent white over black: 128 / 255 of white.
    EXPECT_EQ(at(125, 105), 0xFF808080u);
    // Four corners: the colours run between them.
    EXPECT_EQ(at(140, 100), 0xFFFF0000u);
    const uint32_t middle = at(145, 105);
    EXPECT_NE(middle, 0xFFFF0000u);
    EXPECT_NE(middle, 0xFF000000u);
    EXPECT_EQ(at(160, 105), 0xFF000000u) << "width 0 draws nothing";
}

TEST_F(RendererTest, FarAndBrokenCoordinatesAreSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(renderer_.beginFrame());
    // Endpoints far beyond the int range: the visible part of each line must still be drawn, along
    // row 7 and down column 50.
    renderer_.drawLine(-1e30f, 7, 0xFFFF0000u, 1e30f, 7, 0xFFFF0000u);
    renderer_.drawLine(50, -3e9f, 0xFF00FF00u, 50, 4e9f, 0xFF00FF00u);
    renderer_.drawLine(std::nanf(""), 0, 0xFFFFFFFFu, 10, 10, 0xFFFFFFFFu);
    renderer_.drawLine(-inf, 20, 0xFFFFFFFFu, 5, 20, 0xFFFFFFFFu);
    renderer_.drawLine(3e9f, 3e9f, 0xFFFFFFFFu, 4e9f, 4e9f, 0xFFFFFFFFu); // misses the canvas
    // Spans -1e30 to 1e30, so rows 100 to 102 fill across the whole width and row 103 stays black.
    renderer_.fillRect(-1e30f, 100, 2e30f, 3, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu);
    renderer_.fillRect(std::nanf(""), 0, 5, 5, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // An infinite size from (180, 140) reaches the bottom-right corner (199, 149).
    renderer_.fillRect(180, 140, inf, inf, 0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFF00u);
    // Lines along an axis from one infinity to the other cross the whole
    // canvas; a rectangle whose right edge is -inf + inf has none.
    renderer_.drawLine(70, -inf, 0xFF00FF00u, 70, inf, 0xFF00FF00u);
    renderer_.drawLine(inf, 60, 0xFFFF0000u, -inf, 60, 0xFFFF0000u);
    renderer_.fillRect(-inf, 40, inf, 5, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu);
    // Every drawLine call counts, the NaN and off-canvas ones included, giving seven; fillRect
    // adds none.
    EXPECT_EQ(renderer_.work().lines, 7);
    ASSERT_TRUE(renderer_.endFrame());
    EXPECT_EQ(at(0, 7), 0xFFFF0000u);
    EXPECT_EQ(at(199, 7), 0xFFFF0000u);
    EXPECT_EQ(at(50, 0), 0xFF00FF00u);
    EXPECT_EQ(at(50, 149), 0xFF00FF00u);
    EXPECT_EQ(at(0, 101), 0xFF0000FFu);
    EXPECT_EQ(at(199, 102), 0xFF0000FFu);
    EXPECT_EQ(at(0, 103), 0xFF000000u);
    EXPECT_EQ(at(2, 2), 0xFF000000u) << "a rectangle at x NaN draws nothing";
    EXPECT_EQ(at(199, 149), 0xFFFFFF00u);
    for (int y : {0, 30, 149})
        EXPECT_EQ(at(70, y), 0xFF00FF00u) << y;
    for (int x : {0, 120, 199})
        EXPECT_EQ(at(x, 60), 0xFFFF0000u) << x;
    EXPECT_EQ(at(0, 42), 0xFF000000u);
}

// The set covers both directions, a zero-length line, lines starting off the canvas, the last row
// and column, a half-pixel x and a diagonal.
TEST_F(RendererTest, ManyLinesDrawAsOneByOne) {
    // Each set drawn with drawLines must give the pixels of drawLine calls.
    const std::vector<QLineF> lines = {
        {10, 5, 20, 5},       {20, 8, 10, 8}, {3, 10, 3, 15},       {4, 15, 4, 10},
        {7, 7, 7, 7},         {-5, 2, 3, 2},  {-1, 2, -1, 8},       {190, 149, 260, 149},
        {199, -40, 199, 400}, {0, 0, 30, 20}, {12.5, 30, 12.5, 40}, {50, 60, 50, 60},
    };
    // One opaque and one half-transparent colour, so the batch must also blend each line just as a
    // single call would.
    for (uint32_t colour : {0xFF00FF00u, 0x80FF0000u}) {
        ASSERT_TRUE(renderer_.beginFrame());
        renderer_.drawLines(lines, colour);
        // Each line of the batch is counted as one, twelve in all.
        EXPECT_EQ(renderer_.work().lines, static_cast<int64_t>(lines.size()));
        // Copied before endFrame because the next frame draws into the same buffer.
        const QImage batch = renderer_.backBuffer().copy();
        ASSERT_TRUE(renderer_.endFrame());
        ASSERT_TRUE(renderer_.beginFrame());
        for (const QLineF& l : lines)
            renderer_.drawLine(static_cast<float>(l.x1()), static_cast<float>(l.y1()), colour,
                               static_cast<float>(l.x2()), static_cast<float>(l.y2()), colour);
        const QImage single = renderer_.backBuffer().copy();
        ASSERT_TRUE(renderer_.endFrame());
        EXPECT_EQ(batch, single) << std::hex << colour;
        // Checked only for the opaque colour, where the pixel must equal the colour exactly; (20,
        // 5) is where the first line ends.
        if (colour >> 24 == 0xFF) {
            EXPECT_EQ(batch.pixel(20, 5), colour) << "the end pixel is drawn";
        }
    }
}

// The text stays 0.00 at the start of frames 1 to 50, and the 50th endFrame measures the rate, so
// the change shows only after it.
TEST_F(RendererTest, FrameRateShowsFromThe51stFrame) {
    renderer_.setRateText(QRect(140, 120, 60, 30), 0xFFFFFFFFu);
    for (int frame = 1; frame <= 50; ++frame) {
        EXPECT_EQ(renderer_.rateText(), "0.00") << frame;
        ASSERT_TRUE(renderer_.beginFrame());
        ASSERT_TRUE(renderer_.endFrame());
    }
    EXPECT_NE(renderer_.rateText(), "0.00");
    EXPECT_EQ(renderer_.pacer().frameCounter(), 50u);
}

// One frame fills the picture with blue; the rests after it tick the pacer without drawing the
// frame again.
TEST_F(RendererTest, ARestingTickRedrawsOnlyAChangedFrameRateText) {
    renderer_.setRateText(QRect(140, 120, 60, 30), 0xFFFFFFFFu);
    ASSERT_TRUE(renderer_.beginFrame());
    renderer_.fillRect(0, 0, 200, 150, 0xFF3366CCu, 0xFF3366CCu, 0xFF3366CCu, 0xFF3366CCu);
    ASSERT_TRUE(renderer_.endFrame());
    // The tick loop below starts at 2 because the drawn frame was the first; restFrame returns
    // true on tick 50 alone, when the rate is measured.
    const QImage drawn = renderer_.backBuffer().copy();
    // The first 49 rests count ticks; the 50th measures a rate: its text,
    // and only it, is drawn again on the same backing.
    for (int tick = 2; tick <= 50; ++tick)
        EXPECT_EQ(renderer_.restFrame(), tick == 50) << tick;
    EXPECT_EQ(renderer_.pacer().frameCounter(), 50u);
    const QImage rested = renderer_.backBuffer().copy();
    // An 18-row band at the top of the rate rectangle, the only area allowed to differ between the
    // rested and the drawn picture.
    const QRect line(140, 120, 60, 18);
    EXPECT_NE(rested.copy(line), drawn.copy(line));
    // Blacking out that band in both copies must leave equal images, so no pixel outside it
    // changed.
    QImage outside = rested, before = drawn;
    QPainter(&outside).fillRect(line, Qt::black);
    QPainter(&before).fillRect(line, Qt::black);
    EXPECT_EQ(outside, before);
    // What a frame drawn afresh shows there.
    ASSERT_TRUE(renderer_.beginFrame());
    renderer_.fillRect(0, 0, 200, 150, 0xFF3366CCu, 0xFF3366CCu, 0xFF3366CCu, 0xFF3366CCu);
    ASSERT_TRUE(renderer_.endFrame());
    // A full redraw gives the rested picture, so refreshing the text at rest looks just as a fresh
    // frame does.
    EXPECT_EQ(renderer_.backBuffer(), rested);
    // The backing darkens the picture under it: the text reads on white too.
    const QRgb backing = rested.pixel(line.right(), line.bottom());
    // The backing's bottom-right pixel is compared with the blue fill at (10, 10).
    EXPECT_LT(qGray(backing), qGray(drawn.pixel(10, 10)));
    EXPECT_FALSE(renderer_.restFrame()) << "nothing new to show";
    // Only the two beginFrame/endFrame pairs count as drawn frames, and the text was refreshed
    // once, on tick 50.
    EXPECT_EQ(renderer_.framesDrawn(), 2);
    EXPECT_EQ(renderer_.rateTextRefreshes(), 1);
}

// Five paced frames span four gaps of a fiftieth of a second, 4 * 20 ms = 80 ms, so the bound
// allows the first frame not to wait.
TEST_F(RendererTest, PacingSpacesFramesByAFiftiethOfASecond) {
    renderer_.setPacing(true);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 5; ++frame) {
        renderer_.beginFrame();
        renderer_.endFrame();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
}

// destroy may be called again; after it, begin and end fail, the line is ignored and a texture
// load returns -1.
TEST_F(RendererTest, DestroyTwiceThenNothingDraws) {
    renderer_.destroy();
    renderer_.destroy();
    EXPECT_FALSE(renderer_.beginFrame());
    EXPECT_FALSE(renderer_.endFrame());
    renderer_.drawLine(0, 0, 0xFFFFFFFFu, 10, 10, 0xFFFFFFFFu);
    EXPECT_EQ(renderer_.textures().load(QUORVALE_TEST_DATA "/render/images/bmp_24.bmp", 0), -1);
}

TEST_F(RendererTest, TextIsClippedToItsRectangle) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    ASSERT_TRUE(renderer_.beginFrame());
    // The text is far wider than its 40 x 16 box at (10, 10): some pixel inside must be lit, and
    // none from x 50 rightwards in the top 40 rows.
    renderer_.drawText(font, QStringLiteral("字符卡 WWWWWWWWWW"), QRect(10, 10, 40, 16),
                       0xFFFFFFFFu);
    ASSERT_TRUE(renderer_.endFrame());
    bool inside = false;
    for (int y = 10; y < 26; ++y)
        for (int x = 10; x < 50; ++x)
            inside = inside || at(x, y) != 0xFF000000u;
    EXPECT_TRUE(inside);
    for (int y = 0; y < 40; ++y)
        for (int x = 50; x < 200; ++x)
            ASSERT_EQ(at(x, y), 0xFF000000u) << "outside at " << x << "," << y;
}

TEST_F(RendererTest, RepeatedTextsKeepTheirFontAndColour) {
    // The same text in the same box, in two fonts and two colours, drawn
    // in two frames (the second from remembered pictures): each must look
    // as the text drawn directly does.
    QFont large(QStringLiteral("宋体")), small(QStringLiteral("宋体"));
    large.setPixelSize(16);
    small.setPixelSize(9);
    struct Case {
        const QFont* font;
        uint32_t colour;
        QPoint at;
    };
    const Case cases[] = {{&large, 0xFF00FF00u, {0, 0}},
                          {&small, 0xFF00FF00u, {30, 0}},
                          {&large, 0xFFFF0000u, {60, 0}},
                          {&small, 0xFFFF0000u, {90, 0}}};
    // The reference paints each case directly with QPainter, top-left aligned in a 24 x 16 box, on
    // black at the back buffer's size.
    QImage want(200, 150, QImage::Format_RGB32);
    want.fill(0xFF000000u);
    QPainter painter(&want);
    for (const Case& c : cases) {
        painter.setFont(*c.font);
        painter.setPen(QColor::fromRgba(c.colour));
        painter.drawText(QRect(c.at, QSize(24, 16)), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("88"));
    }
    painter.end();
    // The large and small fonts must render differently, or the test could not tell whether
    // pictures are kept apart by font.
    ASSERT_NE(want.copy(0, 0, 24, 16), want.copy(30, 0, 24, 16).convertToFormat(want.format()));
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(renderer_.beginFrame());
        for (const Case& c : cases)
            renderer_.drawText(*c.font, QStringLiteral("88"), QRect(c.at, QSize(24, 16)), c.colour);
        ASSERT_TRUE(renderer_.endFrame());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 114; ++x) {
                const QColor got = QColor::fromRgb(at(x, y)), w = QColor::fromRgb(want.pixel(x, y));
                ASSERT_NEAR(got.red(), w.red(), 2) << frame << ": " << x << "," << y;
                ASSERT_NEAR(got.green(), w.green(), 2) << frame << ": " << x << "," << y;
            }
    }
}

TEST(TextCache, KeepsNoMoreThanItsBytes) {
    // 600 texts in the largest boxes drawn from pictures, 64 KiB each:
    // more than the cache keeps, so it starts afresh on the way.
    TextCache cache;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    int64_t most = 0;
    for (int i = 0; i < 600; ++i) {
        // Each text is new, so each call draws and stores a picture of 256 * 64 * 4 = 65536 bytes.
        const QImage& picture =
            cache.picture(font, QString::number(i), QSize(256, 64), 0xFFFFFFFFu);
        EXPECT_EQ(picture.size(), QSize(256, 64));
        most = std::max(most, cache.bytes());
    }
    EXPECT_LE(most, TextCache::kCapacityBytes);
    // Every kept picture is the same size, so the count must equal the bytes divided by 65536.
    EXPECT_EQ(cache.size(), static_cast<int>(cache.bytes() / (256 * 64 * 4)));
    EXPECT_LT(cache.size(), 600);
    // 32 MiB hold 512 such pictures: the 513th started afresh, so the last
    // 88 are kept.
    EXPECT_EQ(cache.size(), 88);
}

TEST(TextCache, TheSameTextInTheSameLookIsDrawnOnce) {
    TextCache cache;
    QFont font(QStringLiteral("宋体")), other(QStringLiteral("宋体"));
    font.setPixelSize(16);
    other.setPixelSize(9);
    // cacheKey identifies the image data, so an equal key shows that the stored picture is handed
    // back rather than drawn again.
    const qint64 first =
        cache.picture(font, QStringLiteral("12"), QSize(24, 16), 0xFF00FF00u).cacheKey();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cache.picture(font, QStringLiteral("12"), QSize(24, 16), 0xFF00FF00u).cacheKey(),
                  first);
    EXPECT_EQ(cache.size(), 1);
    // Any other font, colour, box or text is a picture of its own.
    cache.picture(other, QStringLiteral("12"), QSize(24, 16), 0xFF00FF00u);
    cache.picture(font, QStringLiteral("12"), QSize(24, 16), 0xFFFF0000u);
    cache.picture(font, QStringLiteral("12"), QSize(24, 17), 0xFF00FF00u);
    cache.picture(font, QStringLiteral("13"), QSize(24, 16), 0xFF00FF00u);
    EXPECT_EQ(cache.size(), 5);
    // Four 24 x 16 pictures of 1536 bytes each plus one 24 x 17 of 1632: 7776 bytes.
    EXPECT_EQ(cache.bytes(), 4 * (4 * 24 * 16) + 4 * 24 * 17);
}

TEST(TextCache, StartsAfreshAfterManyFonts) {
    // One text in each of 100 fonts: the cache keeps those of fewer than 64
    // fonts, so looking a font up never searches a long list.
    TextCache cache;
    for (int i = 0; i < 100; ++i) {
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(5 + i);
        // Pixel sizes 5 to 104 give 100 distinct fonts, each with a single picture.
        cache.picture(font, QStringLiteral("7"), QSize(24, 16), 0xFFFFFFFFu);
        ASSERT_LT(cache.size(), 64) << i;
    }
    EXPECT_GT(cache.size(), 0);
}

/// A texture file made for the test: w x h of one colour, or a pattern.
std::string writeImage(const std::string& name, int w, int h, uint32_t colour) {
    DecodedImage image;
    image.width = w;
    image.height = h;
    // Casting to size_t before multiplying keeps w * h out of int arithmetic.
    image.pixels.assign(static_cast<size_t>(w) * h, colour);
    // Tests look for this pixel to check colour keying and smoothing.
    image.pixels[0] = 0xFFFF00FFu; // one magenta pixel at (0, 0)
    const std::string path = quorvale_test::screenshotPath(name);
    // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
    // void.
    EXPECT_TRUE(writeFileSafely(path, encodePng(image)));
    return path;
}

// Slots fill from the lowest free index: 0, then 1, and once 0 is released the next load takes 0
// again.
TEST_F(RendererTest, TextureSlotsAreNumberedFromTheFirstFree) {
    const std::string file = writeImage("slot.png", 4, 3, 0xFF102030u);
    TextureTable& table = renderer_.textures();
    TextureTable::SourceInfo info;
    EXPECT_EQ(table.load(file, 0, &info), 0);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(table.load(file, 0), 1);
    table.release(0);
    EXPECT_EQ(table.load(file, 0), 0);
    // Releasing indices out of range or never loaded changes nothing; two slots stay in use.
    for (int slot : {-1, 2048, 5, 99999})
        table.release(slot);
    EXPECT_EQ(table.usedSlots(), 2);
    // A missing file, an empty path and a file that is no image each return -1 and take no slot.
    EXPECT_EQ(table.load(file + ".missing", 0), -1);
    EXPECT_EQ(table.load("", 0), -1);
    EXPECT_EQ(table.load(QUORVALE_TEST_DATA "/anim/walk.kasd", 0), -1) << "not an image";
    EXPECT_EQ(table.usedSlots(), 2);
    // destroy empties the table as well.
    renderer_.destroy();
    EXPECT_EQ(table.usedSlots(), 0);
}

TEST_F(RendererTest, ATextureThatCannotBeMadeFillsNoSlot) {
    const std::string file = writeImage("convert.png", 3, 3, 0xFF808080u);
    TextureTable& table = renderer_.textures();
    // A static one-shot switch: this load's conversion fails and leaves slot 0 empty, and the load
    // after it works in slot 0.
    TextureTable::failNextConversion = true;
    TextureTable::SourceInfo info;
    EXPECT_EQ(table.load(file, 0, &info), -1);
    EXPECT_EQ(table.usedSlots(), 0);
    EXPECT_EQ(table.texture(0), nullptr);
    EXPECT_EQ(table.load(file, 0), 0) << "the next load works";
}

TEST_F(RendererTest, FullTableRefusesLoads) {
    const std::string file = writeImage("tiny.png", 1, 1, 0xFFFFFFFFu);
    TextureTable& table = renderer_.textures();
    // Slots 0 to kSlots - 1 are handed out in order; one more load fails until releaseAll frees
    // them all.
    for (int i = 0; i < TextureTable::kSlots; ++i)
        ASSERT_EQ(table.load(file, 0), i);
    EXPECT_EQ(table.load(file, 0), -1);
    table.releaseAll();
    EXPECT_EQ(table.load(file, 0), 0);
}

TEST_F(RendererTest, ColourKeyClearsOnlyExactMatches) {
    const std::string file = writeImage("keyed.png", 2, 1, 0xFF00FF00u);
    TextureTable& table = renderer_.textures();
    // The key is applied per load: the same file loaded twice keeps magenta in one slot and turns
    // it fully transparent in the other, while the green pixel is untouched.
    const int plain = table.load(file, 0);
    const int keyed = table.load(file, 0xFFFF00FFu);
    EXPECT_EQ(table.texture(plain)->pixel(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(table.texture(keyed)->pixel(0, 0), 0x00000000u);
    EXPECT_EQ(table.texture(keyed)->pixel(1, 0), 0xFF00FF00u);
}

TEST_F(RendererTest, SpritesScaleAndTranslate) {
    // A 10 x 10 white image at zoom 4 covers 40 x 40 canvas pixels; with
    // offsetX -5 its left half lies left of the canvas.
    const std::string file = writeImage("white.png", 10, 10, 0xFFFFFFFFu);
    const int slot = renderer_.textures().load(file, 0);
    ASSERT_TRUE(renderer_.beginFrame());
    SpriteDrawer& sprite = renderer_.sprite();
    ASSERT_TRUE(sprite.begin());
    EXPECT_TRUE(sprite.draw(slot, nullptr, 4, 4, 4 * 0, 4 * 0));
    // At zoom 4 and x -20, the 40-pixel-wide copy covers x -20 to 19, so columns 0 to 19 of rows
    // 100 to 139 are white and x 20 is black.
    EXPECT_TRUE(sprite.draw(slot, nullptr, 4, 4, 4 * -5, 100));
    // Source rectangles that must be refused: a negative left edge, a negative width, and a left
    // edge of 11 past the 10-pixel image.
    const QRect bad(-1, 0, 2, 2), backwards(5, 5, -2, 1), beyond(11, 0, 1, 1);
    EXPECT_FALSE(sprite.draw(slot, &bad, 1, 1, 0, 0));
    EXPECT_FALSE(sprite.draw(slot, &backwards, 1, 1, 0, 0));
    EXPECT_FALSE(sprite.draw(slot, &beyond, 1, 1, 0, 0));
    EXPECT_FALSE(sprite.draw(slot, nullptr, 1, 1, 0, 0, 0xFFFFFFFFu, 0.5f)) << "no rotation";
    // Slot 7 was never loaded, so drawing from it is refused.
    EXPECT_FALSE(sprite.draw(7, nullptr, 1, 1, 0, 0));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(sprite.draw(slot, nullptr, 4, 4, -inf, 0)) << "nowhere on the canvas";
    EXPECT_TRUE(sprite.draw(slot, nullptr, 4, 4, 3e9f, 3e9f)) << "far off the canvas";
    sprite.end();
    ASSERT_TRUE(renderer_.endFrame());
    EXPECT_EQ(at(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(39, 39), 0xFFFFFFFFu);
    EXPECT_EQ(at(40, 20), 0xFF000000u);
    EXPECT_EQ(at(20, 40), 0xFF000000u);
    EXPECT_EQ(at(10, 120), 0xFFFFFFFFu) << "the right half of the shifted image";
    EXPECT_EQ(at(19, 120), 0xFFFFFFFFu);
    EXPECT_EQ(at(20, 120), 0xFF000000u);
    // The magenta top-left texel, smoothed into its neighbours.
    EXPECT_EQ(at(0, 0), 0xFFFF00FFu);
    // At zoom 4, canvas column 4 is the first covered by texel 1; smoothing mixes in the magenta
    // texel 0, so the value is neither colour.
    const uint32_t smoothed = at(4, 1);
    EXPECT_NE(smoothed, 0xFFFF00FFu);
    EXPECT_NE(smoothed, 0xFFFFFFFFu);
}

TEST_F(RendererTest, SpritesDrawOnlyWhatReachesTheCanvasAsTheWholeWould) {
    // A picture much larger than the canvas, zoomed and scrolled: the pixels
    // are those of drawing the whole picture, smoothing included.
    DecodedImage noise;
    // A 300 x 200 picture, larger than the canvas, of opaque pseudo-random colours from a linear
    // congruential generator, so any misplaced texel changes the result.
    noise.width = 300;
    noise.height = 200;
    uint32_t seed = 1;
    for (int i = 0; i < noise.width * noise.height; ++i) {
        seed = seed * 1664525u + 1013904223u;
        noise.pixels.push_back(seed | 0xFF000000u);
    }
    const std::string path = quorvale_test::screenshotPath("noise.png");
    ASSERT_TRUE(writeFileSafely(path, encodePng(noise)));
    const int slot = renderer_.textures().load(path, 0);
    // Zoom 8 scrolled to texel (37, 21); zoom 1 scrolled by (50, 20); zoom 4 scrolled so the
    // picture's right and bottom edges fall inside the canvas, at 1200 - 1120 = 80 and 800 - 680 =
    // 120.
    for (const auto& [zoom, x, y] :
         {std::tuple{8.0f, -8 * 37.0f, -8 * 21.0f}, std::tuple{1.0f, -50.0f, -20.0f},
          std::tuple{4.0f, -4 * 280.0f, -4 * 170.0f}}) {
        ASSERT_TRUE(renderer_.beginFrame());
        ASSERT_TRUE(renderer_.sprite().begin());
        ASSERT_TRUE(renderer_.sprite().draw(slot, nullptr, zoom, zoom, x, y));
        renderer_.sprite().end();
        const QImage cut = renderer_.backBuffer().copy();
        ASSERT_TRUE(renderer_.endFrame());
        QImage whole(200, 150, QImage::Format_RGB32);
        whole.fill(0xFF000000u);
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QImage& texture = *renderer_.textures().texture(slot);
        // The reference draws the whole texture with smoothing, and the sprite's output must match
        // it exactly, even where the picture is cut at the canvas edges.
        painter.drawImage(QRectF(x, y, 300 * zoom, 200 * zoom), texture, QRectF(0, 0, 300, 200));
        painter.end();
        EXPECT_EQ(cut, whole) << "zoom " << zoom;
    }
}

TEST_F(RendererTest, SpriteSourceRectangleCutsACell) {
    DecodedImage sheet;
    sheet.width = 4;
    sheet.height = 2;
    // Left half red and right half blue; the cell (2, 0, 2, 2) is the blue half, drawn at (50, 50)
    // over columns and rows 50 and 51.
    sheet.pixels = {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu,
                    0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu};
    const std::string path = quorvale_test::screenshotPath("sheet.png");
    ASSERT_TRUE(writeFileSafely(path, encodePng(sheet)));
    const int slot = renderer_.textures().load(path, 0);
    ASSERT_TRUE(renderer_.beginFrame());
    ASSERT_TRUE(renderer_.sprite().begin());
    const QRect cell(2, 0, 2, 2);
    EXPECT_TRUE(renderer_.sprite().draw(slot, &cell, 1, 1, 50, 50));
    // Rectangles reaching to the end of int: the part inside the image is
    // drawn; one from the start of int is refused (a negative left edge).
    const QRect toTheEnd(QPoint(2, 1), QPoint(INT_MAX, INT_MAX));
    EXPECT_TRUE(renderer_.sprite().draw(slot, &toTheEnd, 1, 1, 60, 50));
    const QRect everything(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX));
    EXPECT_FALSE(renderer_.sprite().draw(slot, &everything, 1, 1, 70, 50));
    renderer_.sprite().end();
    ASSERT_TRUE(renderer_.endFrame());
    EXPECT_EQ(at(50, 50), 0xFF0000FFu);
    EXPECT_EQ(at(51, 51), 0xFF0000FFu);
    EXPECT_EQ(at(52, 50), 0xFF000000u);
    EXPECT_EQ(at(60, 50), 0xFF0000FFu);
    EXPECT_EQ(at(61, 50), 0xFF0000FFu);
    EXPECT_EQ(at(60, 51), 0xFF000000u);
    EXPECT_EQ(at(62, 50), 0xFF000000u);
    // The refused rectangle leaves its place black.
    EXPECT_EQ(at(70, 50), 0xFF000000u);
}

} // namespace
} // namespace quorvale
