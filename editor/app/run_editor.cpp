/*
 * Builds the main dialog from the page table and turns its start result into the exit status.
 */
#include "run_editor.h"

#include "page_table.h"
#include "shell/main_dialog.h"

namespace quorvale {

int runEditor(Renderer& renderer) {
    MainDialog dialog(renderer, editorPages());
    const MainDialog::Start start = dialog.initialise();
    // A screen that is too small returns before exec, so the window is never shown.
    if (start == MainDialog::Start::ScreenTooSmall)
        return 1;
    dialog.exec();
    return start == MainDialog::Start::Ready ? 0 : 1;
}

} // namespace quorvale
