// Plug-in frame costs beside a memcpy of one frame, in the same run.
// Run: build/bin/plugin_bench [--level=plain|sse2|avx2|avx512|avx512vbmi]
//
// Every kernel runs at the widest version this processor runs, or at the
// widest one the extensions of --level allow (a processor with fewer
// extensions, stood in for): the kernels called directly through their
// version for that level, the transitions through a copy of the plug-in
// built to choose no wider code (levels/LEVEL/ beside this program).
#include "image_loader.h"
#include "kernels/box_blur.h"
#include "kernels/crossfade.h"
#include "kernels/flight.h"
#include "kernels/row_copy.h"
#include "platform.h"
#include "transition_run.h"
#include "transitions/scanline.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tavrelle_host;
using tavrelle::VectorLevel;

/// The level the benchmarks run at, and the plug-in that chooses it.
struct Level {
    VectorLevel level = tavrelle::bestVectorLevel();
#ifdef TAVRELLE_PLUGIN_PATH
    std::string plugin = TAVRELLE_PLUGIN_PATH;
#else
    std::string plugin = executableFolder() + "/" + kPluginFileName;
#endif
    tavrelle::CpuFeatures features() const {
        return tavrelle::levelFeatures(level);
    }
};

Level& chosen() {
    static Level level;
    return level;
}

/// The engine's stripes: rows per region for a layer 320 pixels wide or
/// more.
constexpr int kEngineStripe = 8;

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

const uint32_t* rowOf(const Picture& picture, int y) {
    return picture.pixels.data() + static_cast<size_t>(y) * picture.width;
}

/// Frames of range(0) x range(1) pixels written a row at a time by
/// `writeRow(first, second, y, out)` from two noise images, `out` being the
/// frame's row y.
template <typename WriteRow> void framesByRows(benchmark::State& state, WriteRow writeRow) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Picture first = noise(w, h, 1), second = noise(w, h, 2);
    Picture out(w, h);
    for (auto _ : state) {
        for (int y = 0; y < h; ++y)
            writeRow(first, second, y, &out.at(0, y));
        benchmark::DoNotOptimize(out.pixels.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

void BM_CrossFadeFrame(benchmark::State& state) {
    const tavrelle::CrossFadeRowFunction fade = tavrelle::crossFadeRowFor(chosen().features());
    framesByRows(state, [fade](const Picture& a, const Picture& b, int y, uint32_t* out) {
        fade(rowOf(a, y), rowOf(b, y), out, a.width, 100);
    });
}

/// A transition with its options and, for "3duniversal", a rule image.
struct TransitionSetting {
    const char* name;
    std::vector<std::pair<const char*, int>> numbers;
    bool withRule = false;
};

/// Frames of a transition through the real plug-in, the way the engine
/// asks for them: startUpdate, regions over the whole frame (one, or
/// horizontal stripes of `band` rows when band > 0), endUpdate. The ticks
/// run through `ticks` in turn; frames before the measurement reach the
/// steady state.
void transitionFrames(benchmark::State& state, const TransitionSetting& setting,
                      std::vector<tjs_uint64> ticks, int band) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Session session(chosen().plugin);
    if (!session.ok()) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    OptionSet options;
    options.setInteger("time", 1000);
    for (const auto& [key, value] : setting.numbers)
        options.setInteger(key, value);
    MemoryImageLoader loader;
    if (setting.withRule) {
        loader.add("rule", noise(w, h, 3));
        options.setText("rule", "rule");
    }
    Creation creation =
        createHandler(session.engine().provider(setting.name), &options, &loader, w, h, w, h);
    if (creation.result != 0) {
        state.SkipWithError("createHandler failed");
        return;
    }
    TransitionRun run(creation.handler);
    HostImage first(noise(w, h, 1)), second(noise(w, h, 2)), destination(w, h);
    const int rows = band > 0 ? band : kWholeFrame;
    run.frame(0, first, second, destination, rows);
    for (const tjs_uint64 tick : ticks)
        run.frame(tick, first, second, destination, rows);
    size_t next = 0;
    for (auto _ : state) {
        run.frame(ticks[next], first, second, destination, rows);
        next = next + 1 == ticks.size() ? 0 : next + 1;
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

const TransitionSetting kScanLine{"scanline", {}};
const TransitionSetting kZoomFade{"zoomfade", {}};
const TransitionSetting kBlurFade{"blurfade", {{"blur1", 8}, {"blur2", 8}}};
const TransitionSetting kBlurFadeAt16{"blurfade", {{"blur1", 32}, {"blur2", 32}}};
const TransitionSetting kUniversal{"3duniversal", {}, true};

// Each transition's frame whole and, in ...InStripes, in bands of range(2)
// rows.

/// The rows of one frame copied from two images in three orders, with the
/// copy "scanline" uses, asking for the next row it copies from the same
/// image as it goes. range(2): 0, every row from the first image; 1, the
/// upper half from the first image and the lower half from the second, so
/// that each image is read in one unbroken block; 2, even rows from the
/// first image and odd rows from the second, so that each image is read a
/// row at a time with a row left out between. As many bytes are copied in
/// each order. A "scanline" frame reads a stretch of every row of each
/// image, so each image is read a stretch at a time with gaps between.
void BM_TwoImageRows(benchmark::State& state) {
    const int order = static_cast<int>(state.range(2));
    const tavrelle::CopyRowFunction copy = tavrelle::copyRowFor(chosen().features());
    framesByRows(
        state, [order, copy](const Picture& first, const Picture& second, int y, uint32_t* out) {
            const int h = first.height;
            const bool fromSecond = order == 1 ? y >= h / 2 : order == 2 && y % 2 == 1;
            const Picture& source = fromSecond ? second : first;
            // The next row this order copies from the same image.
            const int next = order == 1 && y + 1 == h / 2 ? h : y + (order == 2 ? 2 : 1);
            copy(rowOf(source, y), out, first.width, next < h ? rowOf(source, next) : nullptr);
        });
}

/// The rows of a "scanline" frame at the mid phase of BM_ScanLineFrame
/// (tick 400 of 1000) put together by the frame's own row function
/// straight from two images, without the engine's row requests: what the
/// frame costs without the handler and the host.
void BM_ScanLineRows(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int phase = 400 * 255 / 1000;
    const int split = static_cast<int>(static_cast<int64_t>(w) * phase / 255);
    const tavrelle::CopyRowFunction copy = tavrelle::copyRowFor(chosen().features());
    framesByRows(
        state, [w, split, copy](const Picture& first, const Picture& second, int y, uint32_t* out) {
            tavrelle::ScanLineRows rows;
            rows.first = rowOf(first, y);
            rows.second = rowOf(second, y);
            if (y + tavrelle::kScanLineAhead < first.height) {
                rows.firstAhead = rowOf(first, y + tavrelle::kScanLineAhead);
                rows.secondAhead = rowOf(second, y + tavrelle::kScanLineAhead);
            }
            tavrelle::scanLineRow(rows, out, y, 0, w, w, split, copy);
        });
}

/// A "scanline" frame at a mid phase.
void BM_ScanLineFrame(benchmark::State& state) {
    transitionFrames(state, kScanLine, {400}, 0);
}
void BM_ScanLineFrameInStripes(benchmark::State& state) {
    transitionFrames(state, kScanLine, {400}, static_cast<int>(state.range(2)));
}

/// A steady "blurfade" frame: both blurred images cached, one cross-fade.
void BM_BlurFadeSteadyFrame(benchmark::State& state) {
    transitionFrames(state, kBlurFade, {400}, 0);
}
void BM_BlurFadeSteadyFrameInStripes(benchmark::State& state) {
    transitionFrames(state, kBlurFade, {400}, static_cast<int>(state.range(2)));
}

/// "blurfade" frames whose radii all change: ticks 500 and 532 of 1000
/// with blur1 = blur2 = 32 give the first image radii 16 and 17, the second
/// 16 and 14, so every frame blurs both images again and cross-fades them.
void BM_BlurFadeReblurTransitionFrame(benchmark::State& state) {
    transitionFrames(state, kBlurFadeAt16, {500, 532}, 0);
}
void BM_BlurFadeReblurTransitionFrameInStripes(benchmark::State& state) {
    transitionFrames(state, kBlurFadeAt16, {500, 532}, static_cast<int>(state.range(2)));
}

/// A "zoomfade" frame at a mid phase with the default zooms.
void BM_ZoomFadeFrame(benchmark::State& state) {
    transitionFrames(state, kZoomFade, {400}, 0);
}
void BM_ZoomFadeFrameInStripes(benchmark::State& state) {
    transitionFrames(state, kZoomFade, {400}, static_cast<int>(state.range(2)));
}

/// A "3duniversal" frame without rebuild: the copy of the cached frame.
void BM_RuleFrameCached(benchmark::State& state) {
    transitionFrames(state, kUniversal, {400}, 0);
}
void BM_RuleFrameCachedInStripes(benchmark::State& state) {
    transitionFrames(state, kUniversal, {400}, static_cast<int>(state.range(2)));
}

/// "3duniversal" frames that rebuild: ticks 500 and 504 of 1000 are phases
/// 127 and 128, about half the pixels of a noise rule flying.
void BM_RuleRebuildTransitionFrame(benchmark::State& state) {
    transitionFrames(state, kUniversal, {500, 504}, 0);
}
void BM_RuleRebuildTransitionFrameInStripes(benchmark::State& state) {
    transitionFrames(state, kUniversal, {500, 504}, static_cast<int>(state.range(2)));
}

class PictureRows final : public tavrelle::RowSource {
public:
    explicit PictureRows(const Picture& picture) : picture_(picture) {}
    const uint32_t* row(int y) override { return rowOf(picture_, y); }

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
    const tavrelle::BoxBlurFunction blur = tavrelle::boxBlurFor(chosen().features());
    for (auto _ : state) {
        blur(rows, w, h, radius, radius, out.data(), scratch.data());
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
    const tavrelle::BoxBlurFunction blur = tavrelle::boxBlurFor(chosen().features());
    const tavrelle::CrossFadeRowFunction fade = tavrelle::crossFadeRowFor(chosen().features());
    for (auto _ : state) {
        blur(rowsA, w, h, radius, radius, blurred1.data(), scratch.data());
        blur(rowsB, w, h, radius, radius, blurred2.data(), scratch.data());
        for (int y = 0; y < h; ++y) {
            const size_t offset = static_cast<size_t>(y) * w;
            fade(blurred1.data() + offset, blurred2.data() + offset, out.data() + offset, w, 100);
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
    const tavrelle::RebuildFlightFunction rebuild = tavrelle::rebuildFlightFor(chosen().features());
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
            rebuild(frame, work.data(), scratch.data());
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

/// Frame sizes with the engine's stripes.
void stripeSizes(benchmark::internal::Benchmark* b) {
    b->Args({1024, 768, kEngineStripe})->Args({1920, 1080, kEngineStripe});
    b->Unit(benchmark::kMicrosecond);
}

/// Frame sizes with the three orders of BM_TwoImageRows.
void rowOrders(benchmark::internal::Benchmark* b) {
    for (int order = 0; order < 3; ++order)
        b->Args({1024, 768, order})->Args({1920, 1080, order});
    b->Unit(benchmark::kMicrosecond);
}

void ruleSizes(benchmark::internal::Benchmark* b) {
    for (int all : {0, 1})
        b->Args({1024, 768, all})->Args({1920, 1080, all});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MemcpyFrame)->Apply(frameSizes);
BENCHMARK(BM_TwoImageRows)->Apply(rowOrders);
BENCHMARK(BM_ScanLineRows)->Apply(frameSizes);
BENCHMARK(BM_ScanLineFrame)->Apply(frameSizes);
BENCHMARK(BM_ScanLineFrameInStripes)->Apply(stripeSizes);
BENCHMARK(BM_CrossFadeFrame)->Apply(frameSizes);
BENCHMARK(BM_BlurFadeSteadyFrame)->Apply(frameSizes);
BENCHMARK(BM_BlurFadeSteadyFrameInStripes)->Apply(stripeSizes);
BENCHMARK(BM_ZoomFadeFrame)->Apply(frameSizes);
BENCHMARK(BM_ZoomFadeFrameInStripes)->Apply(stripeSizes);
BENCHMARK(BM_BoxBlurImage)->Apply(blurSizes);
BENCHMARK(BM_BlurFadeReblurFrame)->Apply(blurSizes);
BENCHMARK(BM_BlurFadeReblurTransitionFrame)->Apply(frameSizes);
BENCHMARK(BM_BlurFadeReblurTransitionFrameInStripes)->Apply(stripeSizes);
BENCHMARK(BM_RuleFrameCached)->Apply(frameSizes);
BENCHMARK(BM_RuleFrameCachedInStripes)->Apply(stripeSizes);
BENCHMARK(BM_RuleRebuildTransitionFrame)->Apply(frameSizes);
BENCHMARK(BM_RuleRebuildTransitionFrameInStripes)->Apply(stripeSizes);
BENCHMARK(BM_RuleRebuildScatter)->Apply(ruleSizes);
BENCHMARK(BM_RuleRebuildGather)->Apply(ruleSizes);
BENCHMARK(BM_RuleRebuildScatterReference)->Args({1920, 1080, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxBlurImageReference)->Args({1920, 1080, 16})->Unit(benchmark::kMicrosecond);

/// Takes --level=KEY out of the arguments; false with a message when the
/// level is unknown or this processor lacks it.
bool chooseLevel(int& argc, char** argv) {
    const char* const prefix = "--level=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string key = argv[i] + std::strlen(prefix);
        bool known = false;
        for (const VectorLevel level : tavrelle::kVectorLevels)
            if (key == tavrelle::vectorLevelKey(level)) {
                known = true;
                chosen().level = level;
            }
        if (!known) {
            std::fprintf(stderr, "unknown level %s: plain, sse2, avx2, avx512 or avx512vbmi\n",
                         key.c_str());
            return false;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    Level& level = chosen();
    if (!tavrelle::cpuRuns(level.level)) {
        std::fprintf(stderr, "this processor does not run %s code\n",
                     tavrelle::vectorLevelName(level.level));
        return false;
    }
    // Below the widest level this processor runs, the plug-in's copy that
    // goes no wider.
    if (level.level != tavrelle::bestVectorLevel())
        level.plugin = executableFolder() + "/levels/" + tavrelle::vectorLevelKey(level.level) +
                       "/" + kPluginFileName;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!chooseLevel(argc, argv))
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("vector_level", tavrelle::vectorLevelName(chosen().level));
    benchmark::AddCustomContext("plugin", chosen().plugin);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
