// scanLineRow and the row copy it is made of, at every vector level: any
// column range of a row equals that range of the whole row, and a copy
// equals memcpy whatever the alignment, writing nothing beside its range.
#include "kernels/row_copy.h"
#include "transitions/scanline.h"
#include "vector_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrelle {
namespace {

class CopyRowTest : public VectorLevelTest {};

/// The first index of `pixels` on a 64-byte boundary.
int lineStart(const std::vector<uint32_t>& pixels) {
    const auto address = reinterpret_cast<uintptr_t>(pixels.data());
    return static_cast<int>((64 - address % 64) % 64 / sizeof(uint32_t));
}

TEST_P(CopyRowTest, EqualsMemcpyAtAnyAlignment) {
    const CopyRowFunction copy = copyRowFor(features());
    std::vector<uint32_t> source(2000), upcoming(2000, 7);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 0x01000193u * static_cast<uint32_t>(i + 1);
    const int sourceLine = lineStart(source);
    for (int count : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100, 1921})
        // Source and output start 0 to 15 pixels past a 64-byte boundary,
        // independently: every pairing of alignments the vectors meet, with
        // and without a row fetched ahead.
        for (int from = sourceLine; from < sourceLine + 16; ++from)
            for (int to = 0; to < 16; ++to)
                for (const bool ahead : {false, true}) {
                    std::vector<uint32_t> out(count + 40, 0xC0FFEEu);
                    const int start = lineStart(out) + to;
                    copy(source.data() + from, out.data() + start, count,
                         ahead ? upcoming.data() + from : nullptr);
                    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
                        const bool inside = i >= start && i < start + count;
                        ASSERT_EQ(out[i], inside ? source[from + i - start] : 0xC0FFEEu)
                            << "count " << count << " from " << from << " to " << to << " pixel "
                            << i;
                    }
                }
}

TAVRELLE_ALL_VECTOR_LEVELS(CopyRowTest);

class ScanLineRowTest : public VectorLevelTest {};

/// The rows of a scanline row test, and the copy under test, for
/// copyCheckingAhead (a plain function, as a copy function is).
struct AheadCheck {
    const ScanLineRows* rows = nullptr;
    int width = 0;
    CopyRowFunction copy = nullptr;
};
AheadCheck aheadCheck;

/// Checks that the row fetched ahead is the same image's, at the same
/// columns, and lies inside its row; then copies with the copy under test.
void copyCheckingAhead(const uint32_t* source, uint32_t* out, int count, const uint32_t* upcoming) {
    const ScanLineRows& rows = *aheadCheck.rows;
    const bool fromFirst = source >= rows.first && source < rows.first + aheadCheck.width;
    const uint32_t* row = fromFirst ? rows.first : rows.second;
    const uint32_t* ahead = fromFirst ? rows.firstAhead : rows.secondAhead;
    EXPECT_TRUE(fromFirst || (source >= rows.second && source < rows.second + aheadCheck.width));
    EXPECT_EQ(upcoming, ahead ? ahead + (source - row) : nullptr);
    EXPECT_LE(source - row + count, aheadCheck.width);
    aheadCheck.copy(source, out, count, upcoming);
}

TEST_P(ScanLineRowTest, EveryColumnRangeMatchesTheWholeRow) {
    aheadCheck.copy = copyRowFor(features());
    const CopyRowFunction copy = copyCheckingAhead;
    // Widths up to 9 reach every way a range meets the boundary; 40 and 70
    // give the vector versions whole vectors and cache lines on both sides.
    for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 40, 70}) {
        std::vector<uint32_t> first(width), second(width), firstBelow(width, 0xBE10u),
            secondBelow(width, 0xBE20u);
        for (int c = 0; c < width; ++c) {
            first[c] = 0xA000u + c;
            second[c] = 0xB000u + c;
        }
        for (int split = 0; split <= width; split += width < 10 ? 1 : 7)
            for (int row = 0; row < 2; ++row)
                for (const bool ahead : {false, true}) {
                    ScanLineRows rows;
                    rows.first = first.data();
                    rows.second = second.data();
                    if (ahead) {
                        rows.firstAhead = firstBelow.data();
                        rows.secondAhead = secondBelow.data();
                    }
                    aheadCheck.rows = &rows;
                    aheadCheck.width = width;
                    std::vector<uint32_t> whole(width);
                    scanLineRow(rows, whole.data(), row, 0, width, width, split, copy);
                    for (int c = 0; c < width; ++c) {
                        const uint32_t expected =
                            row == 0 ? (c < split ? second[c] : first[c - split])
                                     : (c < width - split ? first[c + split] : second[c]);
                        ASSERT_EQ(whole[c], expected) << "width " << width << " split " << split;
                    }
                    for (int x = 0; x < width; ++x)
                        for (int count = 0; x + count <= width; ++count) {
                            std::vector<uint32_t> part(count + 1, 0x5EA1u);
                            scanLineRow(rows, part.data(), row, x, count, width, split, copy);
                            for (int j = 0; j < count; ++j)
                                ASSERT_EQ(part[j], whole[x + j]);
                            ASSERT_EQ(part[count], 0x5EA1u) << "wrote past the range";
                        }
                }
    }
}

TAVRELLE_ALL_VECTOR_LEVELS(ScanLineRowTest);

} // namespace
} // namespace tavrelle
