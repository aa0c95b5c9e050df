/*
 * Prepares Qt for runs without a display and adds a memcpy yardstick before handing control to the
 * benchmark library. The environment is set before QApplication is constructed, because Qt reads
 * QT_QPA_PLATFORM at that point. BM_MemcpyCanvas is registered at run time so that its size
 * follows each program's canvas, and it is registered before Initialize so the command-line filter
 * applies to it too.
 */
#include "editor_bench_main.h"

#include "forms/application_setup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void memcpyCanvas(benchmark::State& state, int width, int height) {
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint32_t> a(pixels, 1), b(pixels);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), pixels * 4);
        // Without this barrier, the copy into b could be dropped as a store that nothing reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels * 4));
}

} // namespace

int runEditorBenchmarks(int argc, char** argv, const char* screen, int canvasWidth,
                        int canvasHeight) {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const std::string platform =
            screen ? std::string("offscreen:configfile=") + screen : std::string("offscreen");
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
    if (!std::getenv("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", "/tmp", 1);
    QApplication app(argc, argv);
    quorvale::setUpApplication(app);
    benchmark::RegisterBenchmark("BM_MemcpyCanvas", memcpyCanvas, canvasWidth, canvasHeight)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
