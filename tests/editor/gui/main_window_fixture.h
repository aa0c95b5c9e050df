// Tests on the editor's main window with its real pages: initialised on the
// test screen, shown, and drawing frames without waiting between them.
#pragma once

#include "app/page_table.h"
#include "render/renderer.h"
#include "shell/main_dialog.h"

#include <gtest/gtest.h>

namespace quorvale_test {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dialog_.initialise(), quorvale::MainDialog::Start::Ready);
        renderer_.setPacing(false);
        dialog_.show();
    }
    quorvale::Renderer renderer_;
    quorvale::MainDialog dialog_{renderer_, quorvale::editorPages()};
};

} // namespace quorvale_test
