// The fonts pages draw text on the canvas with: a face, a character height
// and a character width in pixels, as a page asks for them.
#pragma once

#include <QFont>
#include <QString>

namespace quorvale {

/// `face` with characters `height` pixels high and Latin letters and digits
/// `width` pixels wide (the face is narrowed or widened to that width; 0
/// keeps its own). "宋体" 16 x 8 gives the cell numbers' font, whose digits
/// fit a 16-pixel cell two at a time.
QFont pageFont(const QString& face, int height, int width = 0);

class Renderer;

/// The font of the cell numbers the character card and animation pages
/// draw: "宋体", 16 pixels high and 8 wide, in the renderer's first page
/// font, made once and kept there.
const QFont& cellNumberFont(Renderer& renderer);

} // namespace quorvale
