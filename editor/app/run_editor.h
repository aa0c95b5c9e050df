// The editor's run: the main window with its pages, shown modally until it
// closes.
#pragma once

namespace quorvale {

class Renderer;

/// Runs the main window with the editor's pages on `renderer` and returns
/// the program's exit status: 0 after an ordinary close; 1 when the start
/// failed, whether the window never opened (screen too small) or opened
/// without pages (no display device).
int runEditor(Renderer& renderer);

} // namespace quorvale
