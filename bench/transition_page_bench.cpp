// The transition page's frame costs at 1024 x 768 beside a memcpy of one
// frame (BM_MemcpyCanvas): a tick while playing, when every frame is new
// and drawn by the plug-in; the plug-in's frame as the page asks for it
// (in the engine's stripes, kept); and a tick that shows a kept frame.
// Run: build/bin/transition_page_bench
#include "editor_bench_main.h"

#include "app/page_table.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "render/image/decoded_image.h"
#include "render/renderer.h"
#include "shell/main_dialog.h"
#include "transition/transition_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

using namespace quorvale;

constexpr int kWidth = 1024, kHeight = 768;

/// Noise pictures and a rule image of 1024 x 768 in a folder of their own.
std::filesystem::path writePictures() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "transition_page_bench";
    std::filesystem::create_directories(dir);
    std::mt19937 random(7);
    for (const char* name : {"first.png", "second.png", "rule.png"}) {
        DecodedImage image;
        image.width = kWidth;
        image.height = kHeight;
        image.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
        for (uint32_t& pixel : image.pixels)
            pixel = 0xFF000000u | (random() & 0xFFFFFFu);
        writeFileSafely((dir / name).string(), encodePng(image));
    }
    return dir;
}

/// The editor with the transition page shown: range(0) 0 "3duniversal"
/// with the rule image, 1 "blurfade" with blur1 = blur2 = 100 (both radii
/// change every frame); time 1000 (51 frames, more than are kept, so that
/// every frame of a loop is drawn again).
class Editor {
public:
    explicit Editor(int transition) : dialog_(renderer_, editorPages()) {
        dialog_.initialise();
        renderer_.setPacing(false);
        dialog_.show();
        dialog_.command(kCommandTransition);
        page_ = dynamic_cast<TransitionPage*>(dialog_.host().shownPage());
        const std::filesystem::path dir = writePictures();
        auto* method = page_->form().get<QComboBox>(1091);
        method->setCurrentIndex(transition == 0 ? 0 : 1);
        emit method->activated(method->currentIndex());
        page_->loadFirstPicture(QString::fromStdString((dir / "first.png").string()));
        page_->loadSecondPicture(QString::fromStdString((dir / "second.png").string()));
        page_->loadRuleImage(QString::fromStdString((dir / "rule.png").string()));
        page_->form().get<QLineEdit>(1096)->setText("1000");
        if (transition == 1) {
            page_->form().get<QLineEdit>(1097)->setText("100");
            page_->form().get<QLineEdit>(1098)->setText("100");
        }
    }
    void play() {
        page_->form().get<QCheckBox>(1110)->setChecked(true);
        page_->form().get<QAbstractButton>(1109)->click();
    }
    MainDialog& dialog() { return dialog_; }
    TransitionPage& page() { return *page_; }

private:
    Renderer renderer_;
    MainDialog dialog_;
    TransitionPage* page_ = nullptr;
};

/// One tick while playing in a loop: the next frame from the plug-in, its
/// conversion for the canvas, and the canvas drawn.
void BM_TransitionPlayingTick(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    editor.play();
    const int64_t before = editor.page().frames().framesComputed();
    for (auto _ : state)
        editor.dialog().tick();
    state.counters["computed"] =
        benchmark::Counter(static_cast<double>(editor.page().frames().framesComputed() - before),
                           benchmark::Counter::kAvgIterations);
}

/// The plug-in's frame alone, as the page asks for it: the stand-in's
/// stripes and the copy kept; frames 1 to 50 in turn, none kept before.
void BM_TransitionFrameFromPlugin(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    TransitionFrames& frames = editor.page().frames();
    int32_t next = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frames.frame(next));
        next = next % 50 + 1;
    }
}

/// One tick that shows the frame kept: the canvas drawn, nothing computed.
void BM_TransitionStillTick(benchmark::State& state) {
    Editor editor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        editor.dialog().tick();
}

BENCHMARK(BM_TransitionPlayingTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransitionFrameFromPlugin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransitionStillTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A 1400 x 1050 screen: a 1024 x 768 canvas.
    return runEditorBenchmarks(argc, argv, QUORVALE_SCREEN_CONFIG, kWidth, kHeight);
}
