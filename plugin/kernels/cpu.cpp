#include "cpu.h"

// The benchmarks build extra copies of the plug-in that stand in for a
// processor with fewer extensions: each compiles this file once more with
// TAVRELLE_WIDEST_LEVEL set to a VectorLevel's number, and links it before
// the plug-in's library, whose own copy of this file then stays out (it
// defines nothing else). The plug-in itself is built without it.
#ifndef TAVRELLE_WIDEST_LEVEL
#define TAVRELLE_WIDEST_LEVEL 4
#endif

namespace tavrelle {

namespace {

CpuFeatures detectFeatures() {
    CpuFeatures found = 0;
#if TAVRELLE_X86
    // The compiler's run-time support reads CPUID and, for AVX and AVX-512,
    // whether the operating system saves the wider registers.
    __builtin_cpu_init();
    const struct {
        bool present;
        CpuFeatures feature;
    } table[] = {
        {__builtin_cpu_supports("sse2") != 0, cpu::kSse2},
        {__builtin_cpu_supports("avx2") != 0, cpu::kAvx2},
        {__builtin_cpu_supports("avx512f") != 0, cpu::kAvx512F},
        {__builtin_cpu_supports("avx512bw") != 0, cpu::kAvx512Bw},
        {__builtin_cpu_supports("avx512vl") != 0, cpu::kAvx512Vl},
        {__builtin_cpu_supports("avx512vbmi") != 0, cpu::kAvx512Vbmi},
    };
    for (const auto& entry : table)
        if (entry.present)
            found |= entry.feature;
#endif
    return found & levelFeatures(static_cast<VectorLevel>(TAVRELLE_WIDEST_LEVEL));
}

} // namespace

CpuFeatures cpuFeatures() {
    static const CpuFeatures features = detectFeatures();
    return features;
}

bool cpuRuns(VectorLevel level) {
    return hasFeatures(cpuFeatures(), levelFeatures(level));
}

VectorLevel bestVectorLevel() {
    VectorLevel found = VectorLevel::Plain;
    for (VectorLevel level : kVectorLevels)
        if (cpuRuns(level))
            found = level;
    return found;
}

const char* vectorLevelName(VectorLevel level) {
    switch (level) {
    case VectorLevel::Plain:
        return "plain";
    case VectorLevel::Sse2:
        return "SSE2";
    case VectorLevel::Avx2:
        return "AVX2";
    case VectorLevel::Avx512:
        return "AVX-512 F/BW/VL";
    case VectorLevel::Avx512Vbmi:
        return "AVX-512 VBMI";
    }
    return "?";
}

const char* vectorLevelKey(VectorLevel level) {
    switch (level) {
    case VectorLevel::Plain:
        return "plain";
    case VectorLevel::Sse2:
        return "sse2";
    case VectorLevel::Avx2:
        return "avx2";
    case VectorLevel::Avx512:
        return "avx512";
    case VectorLevel::Avx512Vbmi:
        return "avx512vbmi";
    }
    return "?";
}

} // namespace tavrelle
