// The animation page's own costs on a grid of 5000 x 5000 cells: one frame
// in each mode (no pacing wait) and choosing the segment (the cell box).
// Run: build/bin/anim_page_bench
#include "anim/anim_script_page.h"
#include "editor_bench_main.h"

#include "app/page_table.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "render/image/decoded_image.h"
#include "render/renderer.h"
#include "shell/main_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace quorvale;

/// A 1024 x 768 grey sheet and, beside it, its cell image.
std::string writeImages() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "anim_page_bench";
    std::filesystem::create_directories(dir);
    DecodedImage image;
    image.width = 1024;
    image.height = 768;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0xFF808080u);
    writeFileSafely((dir / "sheet.png").string(), encodePng(image));
    writeFileSafely((dir / "sheet_a.png").string(), encodePng(image));
    return (dir / "sheet.png").string();
}

/// The editor with the animation page shown, a 5000 x 5000 grid of 16 x 16
/// cells typed in and put as segment "big", chosen, 100 frames long with a
/// keyframe on frame 0.
class Editor {
public:
    Editor() : dialog_(renderer_, editorPages()) {
        dialog_.initialise();
        renderer_.setPacing(false);
        dialog_.show();
        dialog_.command(kCommandAnimScript);
        page_ = dynamic_cast<AnimScriptPage*>(dialog_.page(1));
        page_->loadImage(QString::fromStdString(writeImages()));
        const char* layout[] = {"0", "0", "16", "16", "0", "0", "5000", "5000"};
        for (int i = 0; i < 8; ++i)
            box(1038 + i)->setText(layout[i]);
        box(1046)->setText("big");
        click(1047);
        list()->setCurrentRow(0);
        mode(1);
        box(1050)->setText("100");
        click(1051);
        box(1055)->setText("100");
        box(1056)->setText("100");
        click(1057);
    }
    QLineEdit* box(int id) { return page_->form().get<QLineEdit>(id); }
    QListWidget* list() { return page_->form().get<QListWidget>(1048); }
    void click(int id) { page_->form().get<QAbstractButton>(id)->click(); }
    void mode(int index) {
        auto* box = page_->form().get<QComboBox>(1053);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void chooseAgain() {
        list()->setCurrentRow(-1);
        list()->setCurrentRow(0);
    }
    MainDialog& dialog() { return dialog_; }
    Renderer& renderer() { return renderer_; }

private:
    Renderer renderer_;
    MainDialog dialog_;
    AnimScriptPage* page_ = nullptr;
};

/// One tick in mode range(0): 0 coordinates (grid lines and numbers), 1
/// timeline, 2 test (one playback step).
void BM_AnimFrame(benchmark::State& state) {
    Editor editor;
    editor.mode(static_cast<int>(state.range(0)));
    for (auto _ : state)
        editor.dialog().tick();
    state.counters["lines"] = static_cast<double>(editor.renderer().work().lines);
    state.counters["texts"] = static_cast<double>(editor.renderer().work().texts);
}

/// Choosing the segment: its boxes, the timeline and the cell box's
/// 10001 entries.
void BM_AnimChooseHugeSegment(benchmark::State& state) {
    Editor editor;
    for (auto _ : state)
        editor.chooseAgain();
}

BENCHMARK(BM_AnimFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimChooseHugeSegment)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A 1280 x 1024 screen: an 800 x 600 canvas.
    return runEditorBenchmarks(argc, argv, QUORVALE_SCREEN_CONFIG, 800, 600);
}
