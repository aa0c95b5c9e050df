// Processor features the kernels choose their vector code by.
#pragma once

namespace tavrelle {

/// Marks a function of SSE2 vector code. Every 64-bit x86 processor has
/// SSE2; a 32-bit one may not, so there such a function is compiled for SSE2
/// on its own and runs only after hasSse2() said yes. (Its scalar floating
/// point stays on the x87 unit.)
#if defined(__i386__)
#define TAVRELLE_SSE2 __attribute__((target("sse2")))
#else
#define TAVRELLE_SSE2
#endif

/// True when this processor runs SSE2 code.
inline bool hasSse2() {
#if defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#else
    return true;
#endif
}

/// True when this processor runs AVX2 code.
inline bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

} // namespace tavrelle
