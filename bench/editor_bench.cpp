// Editor frame costs beside a memcpy of the canvas, in the same run.
// Run: QT_QPA_PLATFORM=offscreen build/bin/editor_bench
#include "editor_bench_main.h"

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

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <sys/resource.h>

#include <QApplication>

#include <benchmark/benchmark.h>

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

/// The editor left alone: its real frame loop (timer, ticks, pacing) for
/// three seconds. range(0): 0 no page shown; 1 the character card page
/// without an image; 2 with a 4000 x 3000 image at zoom 8; 3 the same with a
/// grid of 1000 x 1000 numbered cells of 4 x 3 pixels. Reports the share of
/// one core used, the frames drawn per second and the lines and numbers the
/// last frame asked for. The screen must fit a 1024 x 768 canvas (run with
/// QT_QPA_PLATFORM=offscreen:configfile=tests/data/screens/screen_1400x1050.json).
void BM_IdleEditorCpu(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const std::string image = scene >= 2 ? writeImage(4000, 3000, "idle4000.png") : std::string();
    for (auto _ : state) {
        Renderer renderer;
        MainDialog dialog(renderer, editorPages());
        if (dialog.initialise() != MainDialog::Start::Ready) {
            state.SkipWithError("the screen is too small for the editor");
            return;
        }
        dialog.show();
        if (scene >= 1)
            dialog.command(kCommandCharCard);
        auto* page = dynamic_cast<CharCardPage*>(dialog.page(0));
        if (scene >= 2) {
            page->loadImage(QString::fromStdString(image));
            page->setZoom(8);
        }
        if (scene >= 3) {
            page->form().get<QCheckBox>(1022)->click();
            const char* values[] = {"0", "0", "4", "3", "0", "0", "1000", "1000"};
            for (int i = 0; i < 8; ++i)
                page->form().get<QLineEdit>(1024 + i)->setText(QString::fromLatin1(values[i]));
        }
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        const double cpuBefore = cpuSeconds();
        const uint32_t framesBefore = renderer.pacer().frameCounter();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = wall.elapsed() / 1000.0;
        state.counters["cpu_share"] = (cpuSeconds() - cpuBefore) / seconds;
        state.counters["fps"] = (renderer.pacer().frameCounter() - framesBefore) / seconds;
        state.counters["lines"] = static_cast<double>(renderer.work().lines);
        state.counters["numbers"] = static_cast<double>(renderer.work().texts);
    }
}

/// One tick of the character card page with a 4000 x 3000 image and a
/// 1000 x 1000 grid of numbered cells: the frame's own work, no wait.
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
    for (auto _ : state)
        dialog.tick();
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
BENCHMARK(BM_IdleEditorCpu)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv, nullptr, kWidth, kHeight);
}
