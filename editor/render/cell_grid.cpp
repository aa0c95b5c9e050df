#include "cell_grid.h"

#include "renderer.h"

#include <QFontMetrics>
#include <QLine>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quorvale {
namespace {

/// Indices first..last (empty when last < first).
struct IndexRange {
    int64_t first = 0;
    int64_t last = -1;
};

/// The indices i in [0, count) for which start + pitch * i lies in [lo, hi],
/// all in canvas pixels, widened by one index each side against rounding
/// (the caller cuts or skips what falls outside). With a pitch of 0 every
/// index lands on `start`: index 0 stands for all of them.
IndexRange indicesWithin(double start, double pitch, int64_t count, double lo, double hi) {
    IndexRange range;
    if (count <= 0)
        return range;
    if (pitch == 0) {
        if (start >= lo && start <= hi)
            range.last = 0;
        return range;
    }
    double a = (lo - start) / pitch, b = (hi - start) / pitch;
    if (a > b)
        std::swap(a, b);
    // Clamped in double, so the conversions below are always defined.
    a = std::max(std::ceil(a) - 1, 0.0);
    b = std::min(std::floor(b) + 1, static_cast<double>(count - 1));
    if (!(a <= b))
        return range;
    range.first = static_cast<int64_t>(a);
    range.last = static_cast<int64_t>(b);
    return range;
}

/// The grid in canvas pixels. Every value is a whole number of pixels: int32
/// sums times the zoom (1 to 8), below 2^36 in size, so exact in double;
/// products with a column or row count (below 2^67) are only compared and
/// clamped.
struct CanvasGrid {
    double left, top;      ///< top-left corner of cell 0
    double pitchX, pitchY; ///< from one cell to the next
    double cellWidth, cellHeight;

    CanvasGrid(const CellGrid& grid, const CanvasView& view) {
        const double z = view.zoom;
        left = z * (static_cast<double>(grid.originX) + view.offsetX);
        top = z * (static_cast<double>(grid.originY) + view.offsetY);
        pitchX = z * (static_cast<double>(grid.cellWidth) + grid.hSpacing);
        pitchY = z * (static_cast<double>(grid.cellHeight) + grid.vSpacing);
        cellWidth = z * grid.cellWidth;
        cellHeight = z * grid.cellHeight;
    }
};

float toCanvas(double v, double limit) {
    return static_cast<float>(std::clamp(v, -1.0, limit + 1));
}

/// Adds the lines across the canvas at `start + pitch * i` (i < count) for both edges
/// of each cell (`start` and `start + cell`), running from `from` to `to` along
/// the other axis. `across` is the canvas extent the lines are spaced along,
/// `along` the one they run along.
void addEdges(std::vector<QLineF>& lines, bool vertical, double start, double cell, double pitch,
              int64_t count, double from, double to, double across, double along) {
    if (count <= 0 || std::max(from, to) < -1 || std::min(from, to) > along)
        return;
    const float a = toCanvas(from, along), b = toCanvas(to, along);
    for (double edge : {start, start + cell}) {
        const IndexRange range = indicesWithin(edge, pitch, count, -1, across);
        for (int64_t i = range.first; i <= range.last; ++i) {
            const double p = edge + pitch * static_cast<double>(i);
            if (p < -1 || p > across)
                continue;
            const float q = static_cast<float>(p);
            lines.push_back(vertical ? QLineF(q, a, q, b) : QLineF(a, q, b, q));
        }
    }
}

/// The number of decimal digits of `number` (not negative).
int numberDigits(int64_t number) {
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

/// The canvas width of a digit in `font`: its widest digit's advance.
int numberDigitWidth(const QFont& font) {
    const QFontMetrics metrics(font);
    int width = 1;
    for (char digit = '0'; digit <= '9'; ++digit)
        width = std::max(width, metrics.horizontalAdvance(QLatin1Char(digit)));
    return width;
}

} // namespace

void drawCellGridLines(Renderer& renderer, const CellGrid& grid, const CanvasView& view,
                       uint32_t colour) {
    const CanvasGrid g(grid, view);
    const double w = view.width, h = view.height;
    // Vertical lines reach from the top to `rows` pitches down; horizontal
    // ones from the left to `columns` pitches across.
    std::vector<QLineF> lines;
    addEdges(lines, true, g.left, g.cellWidth, g.pitchX, grid.columns, g.top,
             g.top + g.pitchY * grid.rows, w, h);
    addEdges(lines, false, g.top, g.cellHeight, g.pitchY, grid.rows, g.left,
             g.left + g.pitchX * grid.columns, h, w);
    renderer.drawLines(lines, colour);
}

bool cellNumbersShown(const CellGrid& grid, const CanvasView& view) {
    if (grid.columns <= 0 || grid.rows <= 0)
        return false;
    const CanvasGrid g(grid, view);
    return (grid.columns == 1 || std::abs(g.pitchX) >= kMinNumberPitchX) &&
           (grid.rows == 1 || std::abs(g.pitchY) >= kMinNumberPitchY);
}

void drawCellNumbers(Renderer& renderer, const QFont& font, const CellGrid& grid,
                     const CanvasView& view, uint32_t colour) {
    if (!cellNumbersShown(grid, view))
        return;
    constexpr int kBoxWidth = 24, kBoxHeight = 16;
    const CanvasGrid g(grid, view);
    const int digitWidth = numberDigitWidth(font);
    // The room of a number: up to the next cell's across; one column has
    // nothing beside it.
    const double room = grid.columns > 1 ? std::abs(g.pitchX) : HUGE_VAL;
    const int64_t cells = int64_t{grid.columns} * grid.rows;
    // The widest box drawn: the last cell's number, or the room.
    const int widest = static_cast<int>(std::max<double>(
        kBoxWidth,
        std::min<double>(room, static_cast<double>(numberDigits(cells - 1)) * digitWidth)));
    // Boxes whose top-left corner lies within (-widest, width) x (-16, height).
    const IndexRange columns =
        indicesWithin(g.left, g.pitchX, grid.columns, 1 - widest, view.width - 1);
    const IndexRange rows =
        indicesWithin(g.top, g.pitchY, grid.rows, 1 - kBoxHeight, view.height - 1);
    for (int64_t r = rows.first; r <= rows.last; ++r) {
        const double y = g.top + g.pitchY * static_cast<double>(r);
        if (y <= -kBoxHeight || y >= view.height)
            continue;
        for (int64_t c = columns.first; c <= columns.last; ++c) {
            const int64_t number = int64_t{grid.columns} * r + c;
            // The whole number, or none where it does not fit.
            const int textWidth = numberDigits(number) * digitWidth;
            if (textWidth > room)
                continue;
            const int boxWidth = std::max(kBoxWidth, textWidth);
            const double x = g.left + g.pitchX * static_cast<double>(c);
            if (x <= -boxWidth || x >= view.width)
                continue;
            renderer.drawText(font, QString::number(number),
                              QRect(static_cast<int>(x), static_cast<int>(y), boxWidth, kBoxHeight),
                              colour);
        }
    }
}

} // namespace quorvale
