#include "cpu.h"

namespace tavrelle {

bool cpuRuns(VectorLevel level) {
#if TAVRELLE_X86
    // The compiler's run-time support reads CPUID and, for AVX and AVX-512,
    // whether the operating system saves the wider registers.
    __builtin_cpu_init();
    switch (level) {
    case VectorLevel::Plain:
        return true;
    case VectorLevel::Sse2:
        return __builtin_cpu_supports("sse2");
    case VectorLevel::Avx2:
        return __builtin_cpu_supports("avx2");
    case VectorLevel::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("popcnt");
    }
    return false;
#else
    return level == VectorLevel::Plain;
#endif
}

VectorLevel bestVectorLevel() {
    static const VectorLevel best = [] {
        VectorLevel found = VectorLevel::Plain;
        for (VectorLevel level : kVectorLevels)
            if (cpuRuns(level))
                found = level;
        return found;
    }();
    return best;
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
        return "AVX-512";
    }
    return "?";
}

} // namespace tavrelle
