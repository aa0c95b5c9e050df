// The vector instruction sets the kernels have code for, and which of them
// this processor runs. Kernels choose their code once, at run time; nothing
// is compiled for a particular processor.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define TAVRELLE_X86 1
// Function attributes that let one function use a wider instruction set
// than the rest of the build.
#define TAVRELLE_SSE2 __attribute__((target("sse2")))
#define TAVRELLE_AVX2 __attribute__((target("avx2")))
#define TAVRELLE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,popcnt")))
#else
#define TAVRELLE_X86 0
#endif

namespace tavrelle {

/// Instruction sets, from none to the widest. Avx512 means AVX-512 F, BW,
/// VL and VBMI with POPCNT (Ice Lake, Sapphire Rapids, Zen 4 and later).
enum class VectorLevel { Plain, Sse2, Avx2, Avx512 };

constexpr VectorLevel kVectorLevels[] = {VectorLevel::Plain, VectorLevel::Sse2, VectorLevel::Avx2,
                                         VectorLevel::Avx512};

/// True when this processor, with its operating system, runs code of `level`.
bool cpuRuns(VectorLevel level);

/// The widest level this processor runs; found once.
VectorLevel bestVectorLevel();

/// "plain", "SSE2", "AVX2" or "AVX-512".
const char* vectorLevelName(VectorLevel level);

} // namespace tavrelle
