#include "cell_grid.h"

#include "renderer.h"

#include <QRect>
#include <QString>

namespace quorvale {

// Every line and number is drawn; the positions are worked out in double so
// that no layout value can overflow them.
void drawCellGridLines(Renderer& renderer, const CellGrid& grid, const CanvasView& view,
                       uint32_t colour) {
    const double z = view.zoom;
    const double left = static_cast<double>(grid.originX) + view.offsetX;
    const double top = static_cast<double>(grid.originY) + view.offsetY;
    const double pitchX = static_cast<double>(grid.cellWidth) + grid.hSpacing;
    const double pitchY = static_cast<double>(grid.cellHeight) + grid.vSpacing;
    const auto f = [](double v) { return static_cast<float>(v); };
    const double y0 = z * top, y1 = z * (top + pitchY * grid.rows);
    for (int32_t c = 0; c < grid.columns; ++c) {
        const double x = z * (left + pitchX * c);
        renderer.drawLine(f(x), f(y0), colour, f(x), f(y1), colour);
        const double x2 = x + z * grid.cellWidth;
        renderer.drawLine(f(x2), f(y0), colour, f(x2), f(y1), colour);
    }
    const double x0 = z * left, x1 = z * (left + pitchX * grid.columns);
    for (int32_t r = 0; r < grid.rows; ++r) {
        const double y = z * (top + pitchY * r);
        renderer.drawLine(f(x0), f(y), colour, f(x1), f(y), colour);
        const double y2 = y + z * grid.cellHeight;
        renderer.drawLine(f(x0), f(y2), colour, f(x1), f(y2), colour);
    }
}

void drawCellNumbers(Renderer& renderer, const QFont& font, const CellGrid& grid,
                     const CanvasView& view, uint32_t colour) {
    const double z = view.zoom;
    const double left = static_cast<double>(grid.originX) + view.offsetX;
    const double top = static_cast<double>(grid.originY) + view.offsetY;
    const double pitchX = static_cast<double>(grid.cellWidth) + grid.hSpacing;
    const double pitchY = static_cast<double>(grid.cellHeight) + grid.vSpacing;
    for (int32_t r = 0; r < grid.rows; ++r)
        for (int32_t c = 0; c < grid.columns; ++c) {
            const double x = z * (left + pitchX * c), y = z * (top + pitchY * r);
            if (x <= -24 || y <= -16 || x >= view.width || y >= view.height)
                continue;
            renderer.drawText(font, QString::number(int64_t{grid.columns} * r + c),
                              QRect(static_cast<int>(x), static_cast<int>(y), 24, 16), colour);
        }
}

} // namespace quorvale
