// The kernels' floating point on the x87 unit, as a 32-bit x86 build runs
// it, called while the host has left the unit in single precision (Direct3D
// does, unless asked to keep the caller's setting): the results stay those
// of double precision.
#include "kernels/box_blur.h"
#include "kernels/flight.h"

#include "rows_with_sums.h"
#include "vector_levels.h"
#include "vector_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrelle {
namespace {

/// While it lives, the x87 unit rounds every result to 24 bits.
class SinglePrecisionX87 {
public:
    SinglePrecisionX87() {
        __asm__ __volatile__("fnstcw %0" : "=m"(saved_) : : "memory");
        const unsigned short single = static_cast<unsigned short>(saved_ & ~0x0300u);
        __asm__ __volatile__("fldcw %0" : : "m"(single) : "memory");
    }
    ~SinglePrecisionX87() { __asm__ __volatile__("fldcw %0" : : "m"(saved_) : "memory"); }
    SinglePrecisionX87(const SinglePrecisionX87&) = delete;
    SinglePrecisionX87& operator=(const SinglePrecisionX87&) = delete;

private:
    unsigned short saved_;
};

class X87BoxBlur : public VectorLevelTest {};

TEST_P(X87BoxBlur, QuotientsStayExactInSinglePrecision) {
    // Windows of the whole row, past the 16-bit divisions (186), at and past
    // the single-precision ones (26214, 26215), and far past (100000).
    for (const int n : {186, 1000, 26214, 26215, 100000}) {
        const RowsWithSums rows = rowsWithSums(n, {0, 1, 127, 128, 253, 254, 255});
        VectorRows source(rows.pixels, n);
        std::vector<uint32_t> out(rows.pixels.size()), scratch(boxBlurScratchValues(n));
        {
            const SinglePrecisionX87 single;
            boxBlurFor(features())(source, n, rows.height, n, 0, out.data(), scratch.data());
        }
        ASSERT_EQ(firstWrongMean(out, rows), "") << "window of " << n << " pixels";
    }
}

TAVRELLE_ALL_VECTOR_LEVELS(X87BoxBlur);

TEST(X87FlightTables, EntriesStayThoseOfDoublePrecision) {
    FlightTables tables;
    {
        const SinglePrecisionX87 single;
        fillFlightTables(tables);
    }
    struct Entry {
        int index, cosine, sine;
    };
    // Direction 255 is 6.28318 radians, just short of a full turn: its
    // cosine times 1024 is 1023.99999..., which single precision rounds up.
    for (const Entry& e : {Entry{0, 1024, 0}, Entry{1, 1023, 25}, Entry{64, -6, 1023},
                           Entry{128, -1023, -12}, Entry{192, 18, -1023}, Entry{255, 1023, 0}}) {
        EXPECT_EQ(tables.cosine[e.index], e.cosine) << e.index;
        EXPECT_EQ(tables.sine[e.index], e.sine) << e.index;
    }
}

} // namespace
} // namespace tavrelle
