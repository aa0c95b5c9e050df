// The versions behind boxBlur and how they share their scratch space.
#pragma once

#include "box_blur.h"
#include "cpu.h"

#include <cstdint>

namespace tavrelle {

/// The parts of the scratch space of boxBlurScratchValues(width) values,
/// each 64-byte aligned: column sums (4 x width values), a padded prefix
/// row (4 x (3 x width + 8) values) and factors (4 x (width + 16) doubles,
/// or two tables of 4 x width + 64 16-bit values).
struct BoxBlurScratch {
    BoxBlurScratch(uint32_t* scratch, int width);
    uint32_t* sums;
    uint32_t* prefix;
    void* factors;
};

#if TAVRELLE_X86
void boxBlurSse2(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                 uint32_t* scratch);
void boxBlurAvx512(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                   uint32_t* scratch);
#endif

} // namespace tavrelle
