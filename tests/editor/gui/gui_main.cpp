// GoogleTest main for tests on real widgets: one QApplication on the
// offscreen platform (the screen comes from the platform's configfile).
#include "forms/application_setup.h"
#include "gui_fixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // A 1280 x 1024 screen unless the test run chose another.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM",
               "offscreen:configfile=" QUORVALE_TEST_DATA "/screens/screen_1280x1024.json", 1);
    if (!std::getenv("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", "/tmp", 1);
    QApplication app(argc, argv);
    if (!quorvale::setUpApplication(app)) {
        std::fprintf(stderr, "Qt's Chinese translations are not installed\n");
        return 1;
    }
    quorvale_test::failOnUnexpectedMessages();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
