// The shared cell grid: where its lines and numbers land, and that a frame's
// work stays bounded by the canvas whatever grid is typed.
#include "../gui/gui_fixture.h"
#include "render/canvas_widget.h"
#include "render/cell_grid.h"
#include "render/renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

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
    /// The grid's lines alone, in one frame; the canvas as drawn.
    QImage drawLines(const CellGrid& grid, const CanvasView& view) {
        EXPECT_TRUE(renderer_.beginFrame());
        drawCellGridLines(renderer_, grid, view, kGreen);
        work_ = renderer_.work();
        QImage image = renderer_.backBuffer().copy();
        EXPECT_TRUE(renderer_.endFrame());
        return image;
    }
    uint32_t at(int x, int y) { return renderer_.backBuffer().pixel(x, y); }
    /// Whether the box at (x, y), 16 high and as wide as `text` needs (8
    /// pixels a digit, 24 at least), shows `text` top-left in green, pixels on the canvas's rows
    /// `lineRows` and columns `lineColumns` (grid lines) left out.
    void expectNumber(int x, int y, const QString& text, std::set<int> lineColumns = {},
                      std::set<int> lineRows = {}) {
        SCOPED_TRACE(text.toStdString());
        const int width = std::max(24, 8 * static_cast<int>(text.size()));
        QImage want(width, 16, QImage::Format_RGB32);
        want.fill(kBlack);
        QPainter painter(&want);
        painter.setFont(font_);
        painter.setPen(QColor::fromRgba(kGreen));
        painter.drawText(QRect(0, 0, width, 16), Qt::AlignLeft | Qt::AlignTop, text);
        painter.end();
        int ink = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < width; ++i) {
                const int cx = x + i, cy = y + j;
                if (cx < 0 || cy < 0 || cx >= kW || cy >= kH || lineColumns.count(cx) ||
                    lineRows.count(cy))
                    continue;
                const QColor w = QColor::fromRgb(want.pixel(i, j));
                const QColor got = QColor::fromRgb(at(cx, cy));
                ink += w.green() > 0 ? 1 : 0;
                ASSERT_NEAR(got.green(), w.green(), 2) << cx << "," << cy;
                ASSERT_EQ(got.red(), 0);
            }
        EXPECT_GT(ink, 10) << "the number has ink";
    }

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
    expectNumber(52, 26, QStringLiteral("6"), {52, 72}, {26, 42});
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
    // Numbers of 24 x 16 cells fill the canvas, every one of them drawn:
    // columns at x 0, 24, ..., 192 and rows at y 0, 16, ..., 144, numbers
    // up to 9 * 40 + 8 of three digits.
    draw(CellGrid{0, 0, 24, 16, 0, 0, 40, 40}, view_);
    EXPECT_EQ(work_.texts, 9 * 10) << "boxes that touch the canvas";
    // Of 8 x 16 cells, only the numbers of one digit fit.
    draw(CellGrid{0, 0, 8, 16, 0, 0, 1000000, 1000000}, view_);
    EXPECT_EQ(work_.texts, 10);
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

TEST_F(CellGridTest, ExtremeLayoutsLandWhereWorkedOutByHand) {
    // Zoom 8, cells of 2^28 pixels from x = -2^30: on the canvas, left
    // edges at 8 * (-2^30 + k * 2^28) = 2^31 * (k - 4), so column 4's left
    // edge and column 3's right edge fall on x = 0 and no other edge is
    // near. Rows at y 8 * 10 = 80 and 8 * 15 = 120 (the second row's bottom
    // edge at 160 is below the canvas); the columns' edges run from y 80 to
    // 160, the rows' across the whole canvas (x -2^33 to 2^31).
    const QImage far =
        drawLines(CellGrid{-(1 << 30), 10, 1 << 28, 5, 0, 0, 5, 2}, CanvasView{8, 0, 0, kW, kH});
    for (int y : {80, 100, 149})
        EXPECT_EQ(far.pixel(0, y), kGreen) << y;
    EXPECT_EQ(far.pixel(0, 79), kBlack);
    for (int x : {0, 1, 100, 199}) {
        EXPECT_EQ(far.pixel(x, 80), kGreen) << x;
        EXPECT_EQ(far.pixel(x, 120), kGreen) << x;
    }
    EXPECT_EQ(far.pixel(1, 100), kBlack);

    // A far origin that float cannot hold: cells of 3 from x -999999999
    // put edges on x = -999999999 + 3k, that is on 0, 3, 6, ... and
    // never on 1 or 2 (in float, -999999999 is -1000000000).
    const QImage odd = drawLines(CellGrid{-999999999, 0, 3, 10, 0, 0, 400000000, 1}, view_);
    for (int x : {0, 3, 99, 198})
        EXPECT_EQ(odd.pixel(x, 5), kGreen) << x;
    for (int x : {1, 2, 100, 199})
        EXPECT_EQ(odd.pixel(x, 5), kBlack) << x;

    // Negative spacing: cells of 10 every -20 pixels run leftwards from x
    // 150: left edges 150, 130, 110, right edges 160, 140, 120, from y 20 to
    // 30; the rows' edges run from x 150 back to 150 - 3 * 20 = 90.
    const QImage backwards = drawLines(CellGrid{150, 20, 10, 10, -30, 0, 3, 1}, view_);
    for (int x : {110, 120, 130, 140, 150, 160})
        EXPECT_EQ(backwards.pixel(x, 25), kGreen) << x;
    for (int x : {90, 115, 150})
        EXPECT_EQ(backwards.pixel(x, 30), kGreen) << x;
    EXPECT_EQ(backwards.pixel(155, 20), kBlack) << "the rows stop at 150";
    EXPECT_EQ(backwards.pixel(89, 20), kBlack);

    // A pitch of 0: a thousand columns on one spot are two lines, and the
    // rows' edges have no length (one pixel each).
    const QImage still = drawLines(CellGrid{40, 40, 5, 5, -5, 0, 1000, 1}, view_);
    EXPECT_EQ(work_.lines, 2 + 2);
    EXPECT_EQ(still.pixel(40, 42), kGreen);
    EXPECT_EQ(still.pixel(45, 42), kGreen);
    EXPECT_EQ(still.pixel(42, 40), kBlack);
}

TEST_F(CellGridTest, CutLinesGiveTheUncutPixels) {
    // The same cells, once with lines that end just past the canvas's
    // edges and once with lines that reach millions of pixels beyond them:
    // the canvas must not tell them apart.
    struct Case {
        const char* what;
        CellGrid cut, uncut;
        CanvasView view;
    };
    const int32_t big = INT32_MAX;
    const Case cases[] = {
        {"ending just past the canvas vs far beyond",
         {10, 10, 12, 9, 3, 2, 14, 13},
         {10, 10, 12, 9, 3, 2, 100000, 100000},
         view_},
        {"starting far left and above",
         {-5, -4, 12, 9, 3, 2, 20, 20},
         {-5 - 15 * 1000000, -4 - 11 * 1000000, 12, 9, 3, 2, 1000020, 1000020},
         view_},
        {"at zoom 8, scrolled",
         {3, 3, 2, 2, 1, 1, 30, 30},
         {3, 3, 2, 2, 1, 1, big, big},
         CanvasView{8, -2, -1, kW, kH}},
        {"running left and up",
         {190, 140, -6, -5, -1, -2, 40, 40},
         {190, 140, -6, -5, -1, -2, 1 << 24, 1 << 24},
         view_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage cut = drawLines(c.cut, c.view);
        ASSERT_GT(work_.lines, 10);
        EXPECT_EQ(drawLines(c.uncut, c.view), cut);
    }
}

TEST_F(CellGridTest, NumbersAreWholeOrNotDrawn) {
    ASSERT_EQ(QFontMetrics(font_).horizontalAdvance(QStringLiteral("0123456789")), 80)
        << "the test font's digits are 8 pixels wide";
    // 100 columns of 32 x 16: row 10 holds cells 1000 to 1099, four digits
    // in 32 pixels. Scrolled down ten rows, cell 1000 is at (0, 0), 1001 at
    // (32, 0), and so on.
    draw(CellGrid{0, 0, 32, 16, 0, 0, 100, 20}, CanvasView{1, 0, -160, kW, kH});
    expectNumber(0, 0, QStringLiteral("1000"), {0, 32}, {0, 16});
    expectNumber(32, 0, QStringLiteral("1001"), {32, 64}, {0, 16});
    expectNumber(160, 16, QStringLiteral("1105"), {160, 192}, {16, 32});
    EXPECT_TRUE(renderer_.backBuffer().save(
        QString::fromStdString(quorvale_test::screenshotPath("cell_numbers_1000.png"))));

    // Numbers wider than their cells are left out, not cut: cells 990 to
    // 999 of 24 pixels show, 1000 and on do not; at 16 pixels two digits
    // fit, so cell 99 shows (and 98, whose 24-pixel box reaches x 8) and
    // 100 does not.
    struct Case {
        const char* what;
        CellGrid grid;
        CanvasView view;
        int texts;
        QString shown; ///< at (0, 0)
    };
    for (const Case& c : {
             Case{"three digits in 24",
                  {0, 0, 24, 16, 0, 0, 1000, 2},
                  {1, -23760, 0, kW, kH},
                  9,
                  "990"},
             Case{
                 "four digits in 24", {0, 0, 24, 16, 0, 0, 1100, 2}, {1, -24000, 0, kW, kH}, 0, ""},
             Case{"two digits in 16", {0, 0, 16, 16, 0, 0, 200, 1}, {1, -1584, 0, kW, kH}, 2, "99"},
             // Spacing counts: 24-pixel cells 32 apart hold four digits.
             Case{"four digits in 24 + 8",
                  {0, 0, 24, 16, 8, 0, 1100, 1},
                  {1, -32000, 0, kW, kH},
                  7,
                  "1000"},
             // A single column has nothing beside it: any number fits.
             Case{"one column",
                  {0, 0, 4, 16, 0, 0, 1, 100000},
                  {1, 0, -16 * 12345, kW, kH},
                  10,
                  "12345"},
         }) {
        SCOPED_TRACE(c.what);
        draw(c.grid, c.view);
        EXPECT_EQ(work_.texts, c.texts);
        if (c.shown.isEmpty()) {
            // Nothing but the grid's lines.
            for (int y = 1; y < 16; ++y)
                for (int x = 1; x < 24; ++x)
                    ASSERT_EQ(at(x, y), kBlack) << x << "," << y;
        } else {
            expectNumber(0, 0, c.shown, {0, c.grid.cellWidth, c.grid.cellWidth + c.grid.hSpacing},
                         {0, 16});
        }
    }
}

TEST_F(CellGridTest, NumbersFarIntoAGridAndRunningBackwards) {
    // Two million columns of 64 x 16 cells (room for seven digits),
    // scrolled a million cells across: column 1000000 starts the canvas.
    // The box at (0, 16) is cell 2000000 * 1 + 1000000, the one at (64, 0)
    // cell 1000001; columns 1000000 to 1000003 show, in both rows.
    draw(CellGrid{0, 0, 64, 16, 0, 0, 2000000, 2}, CanvasView{1, -64000000, 0, kW, kH});
    EXPECT_EQ(work_.texts, 4 * 2);
    expectNumber(0, 16, QStringLiteral("3000000"), {0, 64}, {16, 32});
    expectNumber(64, 0, QStringLiteral("1000001"), {64, 128}, {0, 16});

    // Cells of 10 every -30 pixels: cell 0 at x 150, cell 2 at 90.
    draw(CellGrid{150, 20, 10, 10, -40, 0, 3, 1}, view_);
    EXPECT_EQ(work_.texts, 3);
    expectNumber(150, 20, QStringLiteral("0"), {150, 160}, {20, 30});
    expectNumber(90, 20, QStringLiteral("2"), {90, 100}, {20, 30});
}

} // namespace
} // namespace quorvale
