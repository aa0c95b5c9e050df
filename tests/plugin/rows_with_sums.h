// Images whose rows have chosen channel sums, so that the box blur's
// quotients are known before it runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tavrelle {

struct RowsWithSums {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    /// Per pixel, the mean of its row in every channel: what a blur whose
    /// window is the whole row (radius `width`, no rows) gives.
    std::vector<uint32_t> rowMeans;
};

/// Rows of `width` pixels: for every q (0..255) of `quotients`, a row whose
/// channel sums are exactly q * width and, for q below 255, one whose sums
/// are q * width + width - 1, the largest with the quotient q (r pixels of
/// q + 1 and the rest of q give q * width + r).
inline RowsWithSums rowsWithSums(int width, const std::vector<int>& quotients) {
    RowsWithSums rows;
    rows.width = width;
    for (const int q : quotients)
        for (const int r : {0, width - 1}) {
            if (q == 255 && r > 0)
                continue;
            for (int x = 0; x < width; ++x) {
                rows.pixels.push_back(static_cast<uint32_t>(q + (x < r ? 1 : 0)) * 0x01010101u);
                rows.rowMeans.push_back(static_cast<uint32_t>(q) * 0x01010101u);
            }
            ++rows.height;
        }
    return rows;
}

/// Empty when `out` holds the row means; otherwise where it first differs.
inline std::string firstWrongMean(const std::vector<uint32_t>& out, const RowsWithSums& rows) {
    for (size_t i = 0; i < out.size() && i < rows.rowMeans.size(); ++i)
        if (out[i] != rows.rowMeans[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "row %d column %d: %08X instead of %08X",
                          static_cast<int>(i / rows.width), static_cast<int>(i % rows.width),
                          out[i], rows.rowMeans[i]);
            return text;
        }
    return out.size() == rows.rowMeans.size() ? "" : "a different number of pixels";
}

} // namespace tavrelle
