#include "run_editor.h"

#include "page_factory.h"
#include "shell/main_dialog.h"

namespace quorvale {

int runEditor(Renderer& renderer) {
    MainDialog dialog(renderer, makeEditorPage);
    const MainDialog::Start start = dialog.initialise();
    if (start == MainDialog::Start::ScreenTooSmall)
        return 1;
    dialog.exec();
    return start == MainDialog::Start::Ready ? 0 : 1;
}

} // namespace quorvale
