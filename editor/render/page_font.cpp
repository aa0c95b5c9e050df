/*
 * Builds a QFont from a face, a pixel height and an optional width, stretching the face so that
 * its digit '0' is that many pixels wide; the cell-number font goes through the renderer's first
 * page-font slot, so it is made once and then reused.
 */
#include "page_font.h"

#include "renderer.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace quorvale {

QFont pageFont(const QString& face, int height, int width) {
    QFont font(face);
    font.setPixelSize(std::max(1, height));
    if (width > 0) {
        const double natural = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
        if (natural > 0) {
            // Stretch in percent of the face's own width, within what Qt takes.
            const int stretch =
                static_cast<int>(std::lround(std::clamp(100.0 * width / natural, 1.0, 4000.0)));
            font.setStretch(stretch);
        }
    }
    return font;
}

const QFont& cellNumberFont(Renderer& renderer) {
    return renderer.usePageFont(QStringLiteral("宋体"), 16, 8);
}

} // namespace quorvale
