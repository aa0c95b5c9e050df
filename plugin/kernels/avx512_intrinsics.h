// The AVX-512 intrinsics, for files whose functions carry TAVRELLE_AVX512.
#pragma once

#include "cpu.h"

#if TAVRELLE_X86
#include <immintrin.h>

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
// GCC 12's AVX-512 intrinsics fill the lanes they leave undefined from a
// self-initialised vector, which -Wuninitialized then reports at every use
// of such an intrinsic.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
