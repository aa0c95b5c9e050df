// Plug-in frame costs beside a memcpy of one frame, in the same run.
// Run: build/bin/plugin_bench
#include "image_loader.h"
#include "kernels/box_blur.h"
#include "kernels/crossfade.h"
#include "kernels/flight.h"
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

/// One transition frame through the real plug-in: startUpdate, one region
/// over the whole frame, endUpdate.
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
    run.frame(0, first, second, destination, kWholeFrame);
    for (auto _ : state) {
        run.frame(400, first, second, destination, kWholeFrame);
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

/// A transition's frame through the real plug-in at a steady phase.
void transitionFrame(benchmark::State& state, const char* name,
                     std::initializer_list<std::pair<const char*, int>> settings,
                     bool withRule = false) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Session session(TAVRELLE_PLUGIN_PATH);
    OptionSet options;
    options.setInteger("time", 1000);
    for (const auto& [key, value] : settings)
        options.setInteger(key, value);
    MemoryImageLoader loader;
    if (withRule) {
        loader.add("rule", noise(w, h, 3));
        options.setText("rule", "rule");
    }
    Creation creation =
        createHandler(session.engine().provider(name), &options, &loader, w, h, w, h);
    if (creation.result != 0) {
        state.SkipWithError("createHandler failed");
        return;
    }
    TransitionRun run(creation.handler);
    HostImage first(noise(w, h, 1)), second(noise(w, h, 2)), destination(w, h);
    run.frame(0, first, second, destination, kWholeFrame);
    run.frame(400, first, second, destination, kWholeFrame);
    for (auto _ : state) {
        run.frame(400, first, second, destination, kWholeFrame);
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

/// A steady "blurfade" frame: both blurred images cached, one cross-fade.
void BM_BlurFadeSteadyFrame(benchmark::State& state) {
    transitionFrame(state, "blurfade", {{"blur1", 8}, {"blur2", 8}});
}

/// A "zoomfade" frame at a mid phase with the default zooms.
void BM_ZoomFadeFrame(benchmark::State& state) {
    transitionFrame(state, "zoomfade", {});
}

class PictureRows final : public tavrelle::RowSource {
public:
    explicit PictureRows(const Picture& picture) : picture_(picture) {}
    const uint32_t* row(int y) override {
        return picture_.pixels.data() + static_cast<size_t>(y) * picture_.width;
    }

private:
    const Picture& picture_;
};

/// Blurring one image at radius range(2) in both directions.
void BM_BoxBlurImage(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int radius = static_cast<int>(state.range(2));
    const Picture a = noise(w, h, 1);
    PictureRows rows(a);
    std::vector<uint32_t> out(a.pixels.size()), scratch(tavrelle::boxBlurScratchValues(w));
    for (auto _ : state) {
        tavrelle::boxBlur(rows, w, h, radius, radius, out.data(), scratch.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

/// The plain running-sum blur with exact division, for comparison.
void BM_BoxBlurImageReference(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int radius = static_cast<int>(state.range(2));
    const Picture a = noise(w, h, 1);
    PictureRows rows(a);
    std::vector<uint32_t> out(a.pixels.size()), sums(static_cast<size_t>(w) * 5);
    for (auto _ : state) {
        tavrelle::boxBlurReference(rows, w, h, radius, radius, out.data(), sums.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

/// A "blurfade" frame whose radii changed for both images: two blurs and
/// the cross-fade, as processRegion does them.
void BM_BlurFadeReblurFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int radius = static_cast<int>(state.range(2));
    const Picture a = noise(w, h, 1), b = noise(w, h, 2);
    PictureRows rowsA(a), rowsB(b);
    std::vector<uint32_t> blurred1(a.pixels.size()), blurred2(a.pixels.size()),
        out(a.pixels.size()), scratch(tavrelle::boxBlurScratchValues(w));
    for (auto _ : state) {
        tavrelle::boxBlur(rowsA, w, h, radius, radius, blurred1.data(), scratch.data());
        tavrelle::boxBlur(rowsB, w, h, radius, radius, blurred2.data(), scratch.data());
        for (int y = 0; y < h; ++y) {
            const size_t offset = static_cast<size_t>(y) * w;
            tavrelle::crossFadeRow(blurred1.data() + offset, blurred2.data() + offset,
                                   out.data() + offset, w, 100);
        }
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

/// One "3duniversal" rebuild of the whole frame with a random rule map.
void ruleRebuild(benchmark::State& state, bool gather, bool reference) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Picture a = noise(w, h, 1), b = noise(w, h, 2), rule = noise(w, h, 3);
    PictureRows rowsA(a), rowsB(b);
    tavrelle::FlightTables tables;
    tavrelle::fillFlightTables(tables);
    std::vector<uint32_t> work(a.pixels.size());
    // Phase 128 flies about half the pixels; the last argument, when given,
    // asks for the phase at which every pixel flies (255 scatter, 0 gather).
    const int phase = state.range(2) ? (gather ? 0 : 255) : 128;
    std::vector<uint32_t> scratch(tavrelle::flightScratchValues(w));
    for (auto _ : state) {
        tavrelle::FlightFrame frame{gather ? &rowsB : &rowsA,
                                    gather ? &rowsA : &rowsB,
                                    rule.pixels.data(),
                                    &tables,
                                    w,
                                    h,
                                    phase,
                                    gather};
        if (reference)
            tavrelle::rebuildFlightReference(frame, work.data());
        else
            tavrelle::rebuildFlight(frame, work.data(), scratch.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}
void BM_RuleRebuildScatter(benchmark::State& state) {
    ruleRebuild(state, false, false);
}
void BM_RuleRebuildGather(benchmark::State& state) {
    ruleRebuild(state, true, false);
}
void BM_RuleRebuildScatterReference(benchmark::State& state) {
    ruleRebuild(state, false, true);
}

/// A "3duniversal" frame without rebuild: the copy of the cached frame.
void BM_RuleFrameCached(benchmark::State& state) {
    transitionFrame(state, "3duniversal", {}, true);
}

void blurSizes(benchmark::internal::Benchmark* b) {
    for (int radius : {1, 4, 16, 32, 64, 100, 255, 1000}) {
        b->Args({1024, 768, radius});
        b->Args({1920, 1080, radius});
    }
    b->Unit(benchmark::kMicrosecond);
}

void frameSizes(benchmark::internal::Benchmark* b) {
    b->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MemcpyFrame)->Apply(frameSizes);
BENCHMARK(BM_ScanLineFrame)->Apply(frameSizes);
BENCHMARK(BM_CrossFadeFrame)->Apply(frameSizes);
BENCHMARK(BM_BlurFadeSteadyFrame)->Apply(frameSizes);
BENCHMARK(BM_ZoomFadeFrame)->Apply(frameSizes);
BENCHMARK(BM_BoxBlurImage)->Apply(blurSizes);
BENCHMARK(BM_BlurFadeReblurFrame)->Apply(blurSizes);
BENCHMARK(BM_RuleFrameCached)->Apply(frameSizes);
void ruleSizes(benchmark::internal::Benchmark* b) {
    for (int all : {0, 1})
        b->Args({1024, 768, all})->Args({1920, 1080, all});
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_RuleRebuildScatter)->Apply(ruleSizes);
BENCHMARK(BM_RuleRebuildGather)->Apply(ruleSizes);
BENCHMARK(BM_RuleRebuildScatterReference)->Args({1920, 1080, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxBlurImageReference)->Args({1920, 1080, 16})->Unit(benchmark::kMicrosecond);

} // namespace
