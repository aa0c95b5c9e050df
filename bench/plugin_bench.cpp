// Plug-in frame costs beside a memcpy of one frame, in the same run.
// Run: build/bin/plugin_bench
#include "kernels/crossfade.h"
#include "transition_run.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace tavrelle_host;

Picture noise(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    Picture picture(width, height);
    for (uint32_t& pixel : picture.pixels)
        pixel = static_cast<uint32_t>(random());
    return picture;
}

void setBytes(benchmark::State& state, int width, int height) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}

void BM_MemcpyFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<uint32_t> source(static_cast<size_t>(w) * h, 1), target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

void BM_CrossFadeFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Picture a = noise(w, h, 1), b = noise(w, h, 2);
    std::vector<uint32_t> out(a.pixels.size());
    for (auto _ : state) {
        for (int y = 0; y < h; ++y) {
            const size_t offset = static_cast<size_t>(y) * w;
            tavrelle::crossFadeRow(a.pixels.data() + offset, b.pixels.data() + offset,
                                   out.data() + offset, w, 100);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

/// One transition frame through the real plug-in, the way the engine asks
/// for it: startUpdate, one region over the whole frame, endUpdate.
void BM_ScanLineFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Session session(TAVRELLE_PLUGIN_PATH);
    if (!session.ok()) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    OptionSet options;
    options.setInteger("time", 1000);
    Creation creation =
        createHandler(session.engine().provider("scanline"), &options, nullptr, w, h, w, h);
    TransitionRun run(creation.handler);
    HostImage first(noise(w, h, 1)), second(noise(w, h, 2)), destination(w, h);
    run.frame(0, first, second, destination);
    for (auto _ : state) {
        run.frame(400, first, second, destination);
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

void frameSizes(benchmark::internal::Benchmark* b) {
    b->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MemcpyFrame)->Apply(frameSizes);
BENCHMARK(BM_ScanLineFrame)->Apply(frameSizes);
BENCHMARK(BM_CrossFadeFrame)->Apply(frameSizes);

} // namespace
