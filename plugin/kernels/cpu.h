// Processor features the kernels choose their vector code by.
#pragma once

namespace tavrelle {

/// True when this processor runs AVX2 code.
inline bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

} // namespace tavrelle
