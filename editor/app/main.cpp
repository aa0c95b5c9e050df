// quorvale: the editor. Runs the main window modally; its close ends the program.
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
        quorvale::MainDialog dialog(renderer);
        if (dialog.initialise() != quorvale::MainDialog::Start::ScreenTooSmall)
            result = dialog.exec() == QDialog::Accepted ? 0 : 0;
    }
    renderer.destroy();
    return result;
}
