// quorvale: the editor. Runs the main window modally; its close ends the program.
#include "app/page_factory.h"
#include "forms/form_view.h"
#include "render/renderer.h"
#include "shell/main_dialog.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quorvale::FormView::installFontSubstitutes();
    quorvale::Renderer renderer;
    int result = 0;
    {
        quorvale::MainDialog dialog(renderer, quorvale::makeEditorPage);
        if (dialog.initialise() != quorvale::MainDialog::Start::ScreenTooSmall)
            dialog.exec();
    }
    renderer.destroy();
    return result;
}
