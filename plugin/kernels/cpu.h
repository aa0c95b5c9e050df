// The instruction-set extensions the kernels have code for, and which of
// them this processor runs. Each kernel chooses its code once, at run time,
// by the extensions that code itself uses, so that a processor lacking one
// extension still runs every version that does not need it; nothing is
// compiled for a particular processor.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define TAVRELLE_X86 1
// Function attributes that let one function use a wider instruction set
// than the rest of the build. Each names exactly what the functions under
// it may use, which is what the kernels choose them by (cpuFeatures).
#define TAVRELLE_SSE2 __attribute__((target("sse2")))
#define TAVRELLE_AVX2 __attribute__((target("avx2")))
/// SSSE3, for code that AVX2 and wider code share.
#define TAVRELLE_SSSE3 __attribute__((target("ssse3")))
/// AVX-512 F, BW and VL (Skylake-SP, Cascade Lake and later; Zen 4 and later).
#define TAVRELLE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))
/// The same with VBMI's byte permutations (Ice Lake, Sapphire Rapids; Zen 4).
#define TAVRELLE_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#else
#define TAVRELLE_X86 0
#endif

namespace tavrelle {

#if TAVRELLE_X86
/// Asks the processor to bring the cache line of pixels[i] into its caches
/// (it never faults); nothing when `pixels` is null. Call it from functions
/// that carry TAVRELLE_SSE2 or a wider attribute: the i686 build emits the
/// instruction only there.
TAVRELLE_SSE2 inline void fetchLine(const uint32_t* pixels, int i) {
    if (pixels)
        __builtin_prefetch(pixels + i, 0, 3);
}
#endif

/// A set of instruction-set extensions, one bit each.
using CpuFeatures = unsigned;

namespace cpu {
constexpr CpuFeatures kSse2 = 1u << 0;
constexpr CpuFeatures kAvx2 = 1u << 1; ///< with AVX
constexpr CpuFeatures kAvx512F = 1u << 2;
constexpr CpuFeatures kAvx512Bw = 1u << 3;
constexpr CpuFeatures kAvx512Vl = 1u << 4;
constexpr CpuFeatures kAvx512Vbmi = 1u << 5;
} // namespace cpu

/// True when `have` holds every extension of `need`.
constexpr bool hasFeatures(CpuFeatures have, CpuFeatures need) {
    return (have & need) == need;
}

/// The extensions this processor, with its operating system, runs, found
/// once. (A benchmark build of the plug-in may leave the widest out: see
/// TAVRELLE_WIDEST_LEVEL in cpu.cpp.)
CpuFeatures cpuFeatures();

/// The steps processors come in, each a set of extensions: what the tests
/// and benchmarks run every kernel at. Avx512 is F, BW and VL without VBMI
/// (Skylake-SP, Cascade Lake); Avx512Vbmi adds VBMI.
enum class VectorLevel { Plain, Sse2, Avx2, Avx512, Avx512Vbmi };

constexpr VectorLevel kVectorLevels[] = {VectorLevel::Plain, VectorLevel::Sse2, VectorLevel::Avx2,
                                         VectorLevel::Avx512, VectorLevel::Avx512Vbmi};

/// The extensions of `level` (and of every level below it).
constexpr CpuFeatures levelFeatures(VectorLevel level) {
    using namespace cpu;
    switch (level) {
    case VectorLevel::Plain:
        return 0;
    case VectorLevel::Sse2:
        return kSse2;
    case VectorLevel::Avx2:
        return kSse2 | kAvx2;
    case VectorLevel::Avx512:
        return kSse2 | kAvx2 | kAvx512F | kAvx512Bw | kAvx512Vl;
    case VectorLevel::Avx512Vbmi:
        return kSse2 | kAvx2 | kAvx512F | kAvx512Bw | kAvx512Vl | kAvx512Vbmi;
    }
    return 0;
}

/// What the functions under each attribute above may use, which the
/// kernels choose them by.
constexpr CpuFeatures kSse2Code = levelFeatures(VectorLevel::Sse2);
constexpr CpuFeatures kAvx2Code = levelFeatures(VectorLevel::Avx2);
constexpr CpuFeatures kAvx512Code = levelFeatures(VectorLevel::Avx512);
constexpr CpuFeatures kAvx512VbmiCode = levelFeatures(VectorLevel::Avx512Vbmi);

/// True when this processor runs every extension of `level`.
bool cpuRuns(VectorLevel level);

/// The widest level this processor runs.
VectorLevel bestVectorLevel();

/// "plain", "SSE2", "AVX2", "AVX-512 F/BW/VL" or "AVX-512 VBMI".
const char* vectorLevelName(VectorLevel level);

/// "plain", "sse2", "avx2", "avx512" or "avx512vbmi": the level's name in
/// file and command-line names.
const char* vectorLevelKey(VectorLevel level);

} // namespace tavrelle
