#include "crossfade.h"

namespace tavrelle {

void crossFadeRowReference(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p) {
    for (int i = 0; i < count; ++i)
        out[i] = crossFadePixel(a[i], b[i], p);
}

void crossFadeRow(const uint32_t* a, const uint32_t* b, uint32_t* out, int count, int p) {
    crossFadeRowReference(a, b, out, count, p);
}

} // namespace tavrelle
