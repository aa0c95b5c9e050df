// scanLineRow: any column range of a row equals that range of the whole row.
#include "transitions/scanline.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrelle {
namespace {

TEST(ScanLineRow, EveryColumnRangeMatchesTheWholeRow) {
    for (int width = 1; width <= 9; ++width) {
        std::vector<uint32_t> first(width), second(width);
        for (int c = 0; c < width; ++c) {
            first[c] = 0xA000u + c;
            second[c] = 0xB000u + c;
        }
        for (int split = 0; split <= width; ++split)
            for (int row = 0; row < 2; ++row) {
                std::vector<uint32_t> whole(width);
                scanLineRow(first.data(), second.data(), whole.data(), row, 0, width, width, split);
                for (int c = 0; c < width; ++c) {
                    const uint32_t expected =
                        row == 0 ? (c < split ? second[c] : first[c - split])
                                 : (c < width - split ? first[c + split] : second[c]);
                    ASSERT_EQ(whole[c], expected);
                }
                for (int x = 0; x < width; ++x)
                    for (int count = 0; x + count <= width; ++count) {
                        std::vector<uint32_t> part(count + 1, 0x5EA1u);
                        scanLineRow(first.data(), second.data(), part.data(), row, x, count, width,
                                    split);
                        for (int j = 0; j < count; ++j)
                            ASSERT_EQ(part[j], whole[x + j]);
                        ASSERT_EQ(part[count], 0x5EA1u) << "wrote past the range";
                    }
            }
    }
}

} // namespace
} // namespace tavrelle
