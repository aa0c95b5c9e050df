// quorvale: the editor. Runs the main window modally; its close ends the
// program, with a non-zero status when the start failed.
#include "app/run_editor.h"
#include "forms/application_setup.h"
#include "render/renderer.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quorvale::setUpApplication(app);
    quorvale::Renderer renderer;
    const int status = quorvale::runEditor(renderer);
    renderer.destroy();
    return status;
}
