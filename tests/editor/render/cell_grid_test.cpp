// The shared cell grid: where its lines and numbers land, and that a frame's
// work stays bounded by the canvas whatever grid is typed.
#include "../gui/gui_fixture.h"
#include "render/canvas_widget.h"
#include "render/cell_grid.h"
#include "render/renderer.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

namespace quorvale {
namespace {

constexpr uint32_t kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;
constexpr int kW = 200, kH = 150;

class CellGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_.resize(kW + 2, kH + 2);
        RendererConfig config;
        config.backBufferWidth = kW;
        config.backBufferHeight = kH;
        ASSERT_TRUE(renderer_.create(&canvas_, config));
        renderer_.setPacing(false);
        font_ = QFont(QStringLiteral("宋体"));
        font_.setPixelSize(16);
    }
    /// Draws the grid's lines, then its numbers, in one frame.
    void draw(const CellGrid& grid, const CanvasView& view) {
        ASSERT_TRUE(renderer_.beginFrame());
        drawCellGridLines(renderer_, grid, view, kGreen);
        drawCellNumbers(renderer_, font_, grid, view, kGreen);
        work_ = renderer_.work();
        ASSERT_TRUE(renderer_.endFrame());
    }
    uint32_t at(int x, int y) { return renderer_.backBuffer().pixel(x, y); }

    CanvasWidget canvas_;
    Renderer renderer_;
    QFont font_;
    Renderer::FrameWork work_;
    const CanvasView view_{1, 0, 0, kW, kH};
};

TEST_F(CellGridTest, LinesAndNumbersAtAKnownZoomAndOffset) {
    // Zoom 2, scrolled by (3, 2) content pixels. Worked out by hand, in
    // canvas pixels: cell 0 at (2 * (5 - 3), 2 * (4 - 2)) = (4, 4), 20 x 16,
    // pitch 24 across and 22 down. Left edges at x 4, 28, 52, 76, right edges
    // at 24, 48, 72, 96, running from y 4 to 4 + 3 * 22 = 70; top edges at y
    // 4, 26, 48, bottom edges at 20, 42, 64, running from x 4 to 4 + 4 * 24 =
    // 100.
    const CellGrid grid{5, 4, 10, 8, 2, 3, 4, 3};
    draw(grid, CanvasView{2, -3, -2, kW, kH});
    for (int x : {4, 24, 28, 48, 52, 72, 76, 96})
        for (int y : {10, 45, 69})
            EXPECT_EQ(at(x, y), kGreen) << x << "," << y;
    for (int y : {4, 20, 26, 42, 48, 64})
        for (int x : {5, 50, 99})
            EXPECT_EQ(at(x, y), kGreen) << x << "," << y;
    for (int x : {26, 50, 98})
        EXPECT_EQ(at(x, 30), kBlack) << "between the edges at " << x;
    EXPECT_EQ(at(4, 72), kBlack) << "below the last row's pitch";
    EXPECT_EQ(at(102, 4), kBlack) << "right of the last column's pitch";
    EXPECT_EQ(work_.lines, 2 * 4 + 2 * 3);
    EXPECT_EQ(work_.texts, 12);

    // Cell 6 (column 2, row 1) has its number box at (52, 26): its pixels
    // are the text "6" drawn top-left in that box, and nothing else but the
    // cell's own edges (x 52 and 72, y 26 and 42).
    QImage six(24, 16, QImage::Format_RGB32);
    six.fill(kBlack);
    QPainter painter(&six);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgba(kGreen));
    painter.drawText(QRect(0, 0, 24, 16), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("6"));
    painter.end();
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const int cx = 52 + x, cy = 26 + y;
            if (cx == 52 || cx == 72 || cy == 26 || cy == 42)
                continue;
            const QColor want = QColor::fromRgb(six.pixel(x, y));
            const QColor got = QColor::fromRgb(at(cx, cy));
            ink += want.green() > 0 ? 1 : 0;
            ASSERT_NEAR(got.green(), want.green(), 2) << cx << "," << cy;
            ASSERT_EQ(got.red(), 0);
        }
    EXPECT_GT(ink, 10) << "the digit has ink";
    // Box 13 of a 4-column grid does not exist: below the last row is black.
    for (int y = 71; y < 87; ++y)
        for (int x = 4; x < 28; ++x)
            ASSERT_EQ(at(x, y), kBlack) << x << "," << y;
}

TEST_F(CellGridTest, NumbersOnlyWhereTheyCanBeRead) {
    struct Case {
        int32_t cellWidth, cellHeight, hSpacing, vSpacing, columns, rows, zoom;
        bool shown;
    };
    for (const Case& c : {
             Case{8, 16, 0, 0, 10, 10, 1, true},  // one digit by one line of text
             Case{7, 16, 0, 0, 10, 10, 1, false}, // narrower than a digit
             Case{7, 15, 1, 1, 10, 10, 1, true},  // the spacing counts
             Case{8, 15, 0, 0, 10, 10, 1, false}, // lower than a line
             Case{4, 8, 0, 0, 10, 10, 2, true},   // zoomed in
             Case{1, 1, 0, 0, 1, 1, 1, true},     // a single cell
             Case{0, 0, 0, 0, 1, 10, 1, false},   // rows on one spot
             Case{0, 20, 0, 0, 1, 10, 1, true},   // one column: its pitch does not matter
             Case{-8, -16, 0, 0, 5, 5, 1, true},  // running left and up
             Case{8, 16, 0, 0, 0, 10, 1, false},  // no columns
         }) {
        const CellGrid grid{0,          0,          c.cellWidth, c.cellHeight,
                            c.hSpacing, c.vSpacing, c.columns,   c.rows};
        const CanvasView view{c.zoom, 0, 0, kW, kH};
        EXPECT_EQ(cellNumbersShown(grid, view), c.shown)
            << c.cellWidth << "x" << c.cellHeight << " zoom " << c.zoom;
        draw(grid, view);
        EXPECT_EQ(work_.texts > 0, c.shown) << c.cellWidth << "x" << c.cellHeight;
    }
}

TEST_F(CellGridTest, WorkIsBoundedByTheCanvas) {
    // The most a frame may ask for on this canvas: 2 lines per pixel column
    // and row (plus one each side), and the number boxes of the canvas.
    const int64_t maxLines = 2 * (kW + 2) + 2 * (kH + 2);
    const int64_t maxTexts = ((kW + 24) / 8 + 1) * ((kH + 16) / 16 + 1);
    struct Case {
        const char* what;
        CellGrid grid;
        CanvasView view;
    };
    const int32_t big = INT32_MAX;
    for (const Case& c : {
             Case{"10000 x 10000 cells of 1 pixel", {0, 0, 1, 1, 0, 0, 10000, 10000}, view_},
             Case{"a million columns of 8 x 16", {0, 0, 8, 16, 0, 0, 1000000, 1000000}, view_},
             Case{"all cells on one spot", {3, 3, 0, 0, 0, 0, big, big}, view_},
             Case{"far left, reaching in", {-big, -big, 1, 1, 0, 0, big, big}, view_},
             Case{"largest values", {big, big, big, big, big, big, big, big}, {8, 0, 0, kW, kH}},
             Case{"scrolled far", {0, 0, 16, 16, 0, 0, big, big}, {8, -big, -big, kW, kH}},
             Case{"running backwards", {kW, kH, -1, -1, 0, 0, big, big}, view_},
         }) {
        draw(c.grid, c.view);
        EXPECT_LE(work_.lines, maxLines) << c.what;
        EXPECT_LE(work_.texts, maxTexts) << c.what;
    }
    // A grid that covers the canvas with one-pixel cells lights every pixel.
    draw(CellGrid{0, 0, 1, 1, 0, 0, 10000, 10000}, view_);
    EXPECT_EQ(at(0, 0), kGreen);
    EXPECT_EQ(at(kW - 1, kH - 1), kGreen);
    EXPECT_EQ(at(kW / 2, kH / 3), kGreen);
    // Numbers of 8 x 16 cells fill the canvas, every one of them drawn.
    draw(CellGrid{0, 0, 8, 16, 0, 0, 1000000, 1000000}, view_);
    // Columns at x 0, 8, ..., 192 and rows at y 0, 16, ..., 144.
    EXPECT_EQ(work_.texts, 25 * 10) << "boxes that touch the canvas";
}

TEST_F(CellGridTest, LinesThatMissTheCanvasAreNotDrawn) {
    // Cells right of and below the canvas, and a grid above it.
    draw(CellGrid{kW + 5, 0, 10, 10, 0, 0, 1000, 5}, view_);
    EXPECT_EQ(work_.lines, 0) << "every line starts right of the canvas";
    draw(CellGrid{0, -1000, 10, 10, 0, 0, 5, 10}, view_);
    EXPECT_EQ(work_.lines, 0) << "ten rows of 10 end at y -900";
    // No columns: the rows' lines have no length; no rows: likewise.
    draw(CellGrid{10, 10, 8, 8, 0, 0, 0, 3}, view_);
    EXPECT_EQ(work_.texts, 0);
    draw(CellGrid{10, 10, 8, 8, 0, 0, 3, 0}, view_);
    EXPECT_EQ(work_.texts, 0);
}

} // namespace
} // namespace quorvale
