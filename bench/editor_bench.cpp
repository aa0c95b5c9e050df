// Editor frame costs beside a memcpy of the canvas, in the same run.
// Run: QT_QPA_PLATFORM=offscreen build/bin/editor_bench
#include "editor_bench_main.h"

#include "anim/anim_script_page.h"
#include "app/page_table.h"
#include "charcard/char_card_page.h"
#include "common/safe_write.h"
#include "forms/application_setup.h"
#include "forms/form_template.h"
#include "forms/form_view.h"
#include "render/canvas_widget.h"
#include "render/image/decoded_image.h"
#include "render/renderer.h"
#include "render/sprite_drawer.h"
#include "render/texture_table.h"
#include "shell/main_dialog.h"
#include "textbox/text_box_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <sys/resource.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace {

using namespace quorvale;

constexpr int kWidth = 1024, kHeight = 768;

DecodedImage noise(int w, int h) {
    std::mt19937 random(1);
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h);
    for (uint32_t& p : image.pixels)
        p = static_cast<uint32_t>(random()) | 0xFF000000u;
    return image;
}

std::string writeImage(int w, int h, const char* name) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    writeFileSafely(path, encodePng(noise(w, h)));
    return path;
}

/// One tick's own work (no pacing wait): clear, draw an image covering the
/// canvas at zoom range(0), frame-rate text, present.
void BM_Tick(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    CanvasWidget canvas;
    canvas.resize(kWidth + 2, kHeight + 2);
    Renderer renderer;
    RendererConfig config;
    config.backBufferWidth = kWidth;
    config.backBufferHeight = kHeight;
    renderer.create(&canvas, config);
    renderer.setPacing(false);
    renderer.setRateText(QRect(kWidth - 60, kHeight - 30, 60, 30), 0xFFFFFFFFu);
    const int slot = renderer.textures().load(
        writeImage(kWidth / zoom, kHeight / zoom, zoom == 1 ? "full.png" : "quarter.png"), 0);
    for (auto _ : state) {
        renderer.beginFrame();
        renderer.sprite().begin();
        renderer.sprite().draw(slot, nullptr, static_cast<float>(zoom), static_cast<float>(zoom), 0,
                               0);
        renderer.sprite().end();
        renderer.endFrame();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

/// Decoding a 1024 x 768 image file.
void decodeFile(benchmark::State& state, bool jpeg) {
    std::vector<uint8_t> bytes;
    if (jpeg) {
        // A JPEG of the same noise, written by the test fixtures' tool.
        readWholeFile(QUORVALE_BENCH_DATA "/noise1024.jpg", bytes);
    } else {
        bytes = encodePng(noise(kWidth, kHeight));
    }
    for (auto _ : state) {
        DecodedImage image;
        benchmark::DoNotOptimize(decodeImage(bytes.data(), bytes.size(), image));
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
void BM_DecodePng(benchmark::State& state) {
    decodeFile(state, false);
}
void BM_DecodeJpeg(benchmark::State& state) {
    decodeFile(state, true);
}

double cpuSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// What the editor's real frame loop (timer, ticks, pacing) cost over a wall
/// interval: the share of one core the process used (getrusage), ticks,
/// frames drawn whole and frame-rate texts refreshed per second, and the
/// times between the frames presented.
struct LoopFigures {
    double cpuShare = 0, ticks = 0, frames = 0, refreshes = 0;
    std::vector<double> presentGapsMs;
};

/// Records when the canvas is painted (each present paints it at once).
class PresentClock : public QObject {
public:
    explicit PresentClock(QWidget* canvas) { canvas->installEventFilter(this); }
    std::vector<std::chrono::steady_clock::time_point> times;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            times.push_back(std::chrono::steady_clock::now());
        return false;
    }
};

LoopFigures runFrameLoop(MainDialog& dialog, Renderer& renderer, int milliseconds) {
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    PresentClock clock(dialog.canvas());
    const double cpuBefore = cpuSeconds();
    const uint32_t ticksBefore = renderer.pacer().frameCounter();
    const int64_t framesBefore = renderer.framesDrawn();
    const int64_t refreshesBefore = renderer.rateTextRefreshes();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = wall.elapsed() / 1000.0;
    LoopFigures figures;
    figures.cpuShare = (cpuSeconds() - cpuBefore) / seconds;
    figures.ticks = (renderer.pacer().frameCounter() - ticksBefore) / seconds;
    figures.frames = (renderer.framesDrawn() - framesBefore) / seconds;
    figures.refreshes = (renderer.rateTextRefreshes() - refreshesBefore) / seconds;
    for (size_t i = 1; i < clock.times.size(); ++i)
        figures.presentGapsMs.push_back(
            std::chrono::duration<double, std::milli>(clock.times[i] - clock.times[i - 1]).count());
    return figures;
}

void report(benchmark::State& state, const LoopFigures& figures) {
    state.counters["cpu_share"] = figures.cpuShare;
    state.counters["ticks_per_s"] = figures.ticks;
    state.counters["frames_per_s"] = figures.frames;
    state.counters["texts_per_s"] = figures.refreshes;
    const std::vector<double>& gaps = figures.presentGapsMs;
    if (gaps.size() < 2)
        return;
    double sum = 0, squares = 0;
    for (double gap : gaps) {
        sum += gap;
        squares += gap * gap;
    }
    const double mean = sum / gaps.size();
    state.counters["gap_mean_ms"] = mean;
    state.counters["gap_sd_ms"] = std::sqrt(std::max(0.0, squares / gaps.size() - mean * mean));
    state.counters["gap_min_ms"] = *std::min_element(gaps.begin(), gaps.end());
    state.counters["gap_max_ms"] = *std::max_element(gaps.begin(), gaps.end());
}

/// The editor with the animation page shown: a 1024 x 768 sheet with its
/// cell image, one segment of 16 x 16 cells, 50 frames long and looping,
/// with a keyframe of another cell and place on every frame; in the
/// timeline mode.
void showAnimationPage(MainDialog& dialog) {
    dialog.command(kCommandAnimScript);
    auto* page = dynamic_cast<AnimScriptPage*>(dialog.page(1));
    const std::string sheet = writeImage(kWidth, kHeight, "playsheet.png");
    writeImage(kWidth, kHeight, "playsheet_a.png");
    page->loadImage(QString::fromStdString(sheet));
    FormView& form = page->form();
    const char* layout[] = {"0", "0", "16", "16", "0", "0", "64", "48"};
    for (int i = 0; i < 8; ++i)
        form.get<QLineEdit>(1038 + i)->setText(QString::fromLatin1(layout[i]));
    form.get<QLineEdit>(1046)->setText(QStringLiteral("play"));
    form.get<QAbstractButton>(1047)->click();
    form.get<QListWidget>(1048)->setCurrentRow(0);
    auto* mode = form.get<QComboBox>(1053);
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    form.get<QLineEdit>(1050)->setText(QStringLiteral("50"));
    form.get<QCheckBox>(1059)->setChecked(true);
    form.get<QAbstractButton>(1051)->click();
    auto* cells = form.get<QComboBox>(1054);
    for (int frame = 0; frame < 50; ++frame) {
        page->moveTimelineCursor(frame);
        cells->setCurrentIndex(1 + frame);
        emit cells->activated(1 + frame);
        form.get<QLineEdit>(1055)->setText(QString::number(100 + 4 * frame));
        form.get<QLineEdit>(1056)->setText(QString::number(100 + 2 * frame));
        form.get<QAbstractButton>(1057)->click();
    }
}

/// Starts and shows the editor; false (the benchmark skipped) when the
/// screen is too small for it.
bool startEditor(benchmark::State& state, MainDialog& dialog) {
    if (dialog.initialise() != MainDialog::Start::Ready) {
        state.SkipWithError("the screen is too small for the editor");
        return false;
    }
    dialog.show();
    return true;
}

/// The editor left alone for three seconds. range(0): the scene: 0 no page
/// shown; 1 the character card page without an image; 2 with a 4000 x 3000
/// image; 3 the same with a grid of 1000 x 1000 numbered cells of 4 x 3
/// pixels; 4 the animation page in the timeline mode (showAnimationPage);
/// 5 the text box page with a 1024 x 768 frame image. range(1): the zoom.
/// Reports LoopFigures and the lines and numbers the last frame asked for.
/// The screen must fit a 1024 x 768 canvas (run with
/// QT_QPA_PLATFORM=offscreen:configfile=tests/data/screens/screen_1400x1050.json).
void BM_IdleEditorCpu(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const int zoom = static_cast<int>(state.range(1));
    const std::string image = scene == 2 || scene == 3 ? writeImage(4000, 3000, "idle4000.png")
                              : scene == 5 ? writeImage(kWidth, kHeight, "idleframe.png")
                                           : std::string();
    for (auto _ : state) {
        Renderer renderer;
        MainDialog dialog(renderer, editorPages());
        if (!startEditor(state, dialog))
            return;
        EditorPage* shown = nullptr;
        if (scene >= 1 && scene <= 3) {
            dialog.command(kCommandCharCard);
            auto* page = dynamic_cast<CharCardPage*>(dialog.page(0));
            shown = page;
            if (scene >= 2)
                page->loadImage(QString::fromStdString(image));
            if (scene == 3) {
                page->form().get<QCheckBox>(1022)->click();
                const char* values[] = {"0", "0", "4", "3", "0", "0", "1000", "1000"};
                for (int i = 0; i < 8; ++i)
                    page->form().get<QLineEdit>(1024 + i)->setText(QString::fromLatin1(values[i]));
            }
        } else if (scene == 4) {
            showAnimationPage(dialog);
            shown = dialog.page(1);
        } else if (scene == 5) {
            dialog.command(kCommandTextBox);
            auto* page = dynamic_cast<TextBoxPage*>(dialog.page(2));
            shown = page;
            const char* values[] = {"0", "0", "1024", "768"};
            for (int i = 0; i < 4; ++i)
                page->form().get<QLineEdit>(1067 + i)->setText(QString::fromLatin1(values[i]));
            page->loadFrameImage(QString::fromStdString(image));
        }
        if (shown)
            shown->setZoom(zoom);
        report(state, runFrameLoop(dialog, renderer, 3000));
        state.counters["lines"] = static_cast<double>(renderer.work().lines);
        state.counters["numbers"] = static_cast<double>(renderer.work().texts);
    }
}

/// Test-mode playback on the animation page (showAnimationPage) at zoom
/// range(0) for three seconds: every tick shows another cell at another
/// place. Reports LoopFigures, with the spread of the times between frames.
void BM_PlaybackCpu(benchmark::State& state) {
    for (auto _ : state) {
        Renderer renderer;
        MainDialog dialog(renderer, editorPages());
        if (!startEditor(state, dialog))
            return;
        showAnimationPage(dialog);
        dialog.page(1)->setZoom(static_cast<int32_t>(state.range(0)));
        auto* mode = dialog.page(1)->form().get<QComboBox>(1053);
        mode->setCurrentIndex(2);
        emit mode->activated(2);
        report(state, runFrameLoop(dialog, renderer, 3000));
    }
}

/// One tick of the character card page with a 4000 x 3000 image and a
/// 1000 x 1000 grid of numbered cells that draws: the frame's own work, no
/// wait.
/// range(0): the zoom; range(1) and range(2): the cells' width and height
/// in pixels (8 x 16 at zoom 1, the closest cells whose numbers show, draws
/// 128 x 48 = 6144 numbers and the frame-rate text).
void BM_CardGridTick(benchmark::State& state) {
    Renderer renderer;
    MainDialog dialog(renderer, editorPages());
    if (dialog.initialise() != MainDialog::Start::Ready) {
        state.SkipWithError("the screen is too small for the editor");
        return;
    }
    renderer.setPacing(false);
    dialog.command(kCommandCharCard);
    auto* page = dynamic_cast<CharCardPage*>(dialog.page(0));
    page->loadImage(QString::fromStdString(writeImage(4000, 3000, "tick4000.png")));
    page->setZoom(static_cast<int32_t>(state.range(0)));
    page->form().get<QCheckBox>(1022)->click();
    const QString width = QString::number(state.range(1)), height = QString::number(state.range(2));
    const QString values[] = {"0", "0", width, height, "0", "0", "1000", "1000"};
    for (int i = 0; i < 8; ++i)
        page->form().get<QLineEdit>(1024 + i)->setText(values[i]);
    for (auto _ : state) {
        dialog.host().requestFrame();
        dialog.tick();
    }
    state.counters["lines"] = static_cast<double>(renderer.work().lines);
    state.counters["numbers"] = static_cast<double>(renderer.work().texts);
}

BENCHMARK(BM_Tick)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardGridTick)
    ->Args({1, 4, 3})
    ->Args({8, 4, 3})
    ->Args({1, 8, 16})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleEditorCpu)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({2, 8})
    ->Args({3, 1})
    ->Args({3, 8})
    ->Args({4, 1})
    ->Args({4, 8})
    ->Args({5, 1})
    ->Args({5, 8})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackCpu)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv, nullptr, kWidth, kHeight);
}
