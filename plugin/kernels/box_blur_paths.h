// The versions behind boxBlur and what they share: their scratch space, the
// window sizes up to which each way of dividing is exact, and the prefix
// rows of the vector versions.
#pragma once

#include "box_blur.h"
#include "cpu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
void boxBlurAvx2(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                 uint32_t* scratch);
void boxBlurAvx512(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                   uint32_t* scratch);
#endif

/// Largest window for the single-precision quotient. With r the float just
/// above 1 / n, and a channel sum S <= 255 n (< 2^24, exact as float),
/// S * r lies in [S / n, S / n + 255 * 2^-23]; its rounding lands below the
/// next integer when 1 / n > 255 * 2^-23 + 2^-17 (half a unit in the last
/// place below 256), that is n < 26296 (the limit rounds 255 up to 256:
/// n < 2^17 / 5). Exact quotients are reached from above, since
/// S * r >= S / n. So truncation gives floor(S / n).
constexpr int kFloatWindowLimit = 26214;

/// Windows of up to kCorrectedWindowLimit pixels: channel sums S <= 255 n
/// are below 2^24, exact as floats. With r the float just above 1 / n, S *
/// r rounded lies in [floor(S / n), S / n + 255 * 2^-23 + 2^-17], so its
/// truncation t is floor(S / n) or one more; t * n > S (decided exactly:
/// each side is below 2^24 when it does not exceed S, and rounding keeps
/// the order against S + 1 <= 2^24 when it does) tells which.
constexpr int kCorrectedWindowLimit = 65793;

/// Windows of any size, in double precision: q = trunc(S * f + 2^-30) with
/// f = (1 / rows) * (1 / columns), each rounded. S is below 2^32 and q at
/// most 255, so S * f is within 2^-42 of S / n; a quotient that is not
/// whole lies at least 1 / n >= 2^-24.01 below the next integer. The bias
/// lifts exact quotients over rounding and stays short of that gap, so
/// every truncation gives the exact integer quotient. The vector versions
/// take S, unsigned, as S - 2^31 (exact as a signed integer) and add
/// 2^31 * f back with the bias (doubleOffset): each term is below 2^15 and
/// off by at most 2^-38, so the sum is within 2^-36 of S / n + 2^-30, far
/// inside those margins.
constexpr double kDoubleBias = 1.0 / (1 << 30);

/// 2^31 * f + kDoubleBias.
inline double doubleOffset(double f) {
    return 2147483648.0 * f + kDoubleBias;
}

/// The float just above (or at) 1 / n, for n up to 2^25.
float reciprocalAbove(int64_t n);

/// The double just above (or at) 1 / n; exact in the same way for every
/// window up to 2^32 pixels (the error is below 2^-40).
double reciprocalAboveDouble(int64_t n);

/// Rows (columns) of the window of radius `radius` about `at` that lie in
/// 0..size - 1.
int clippedSpan(int at, int radius, int size);

// Small windows, of at most kShortWindowLimit pixels, in 16-bit lanes:
// every column sum and window sum is below 2^16, prefixes are kept modulo
// 2^16, and a vector holds twice the pixels.

/// For every count n in 2..185, the largest k with m = ceil(2^(16 + k) / n)
/// below 2^16 gives floor(S / n) == (S * m) >> (16 + k) for every S up to
/// 255 n (checked for each n and S); at 186 some S fail.
constexpr int kShortWindowLimit = 185;

struct ShortDivisor {
    uint16_t multiplier, shift;
};

/// m and k above for a window of n pixels, 2 <= n <= kShortWindowLimit.
ShortDivisor shortDivisor(int n);

/// Columns per step of a row: each step's prefix is read back by the next
/// steps while it is still in the first level of cache.
constexpr int kRowStep = 256;

/// The prefix values of a row still to be read, in a window of the scratch
/// space that slides along the row, so that it stays small: entry i holds
/// prefix[first + i], four values.
class PrefixWindow {
public:
    PrefixWindow(uint32_t* space, int64_t capacity) : space_(space), capacity_(capacity) {}
    /// Starts a row: prefix[-rx - 1..-1] are zero (still, when the last
    /// row kept its start in place).
    void startRow(int rx) {
        first_ = -static_cast<int64_t>(rx) - 1;
        if (zeroed_ != rx + 1) {
            std::memset(space_, 0, sizeof(uint32_t) * 4 * (rx + 1));
            zeroed_ = rx + 1;
        }
    }
    /// Makes room for prefix[..last - 1], keeping prefix[keep..written - 1].
    void reserve(int64_t keep, int64_t written, int64_t last) {
        if (last - first_ <= capacity_)
            return;
        std::memmove(space_, at(keep), sizeof(uint32_t) * 4 * (written - keep));
        first_ = keep;
        zeroed_ = 0;
    }
    uint32_t* at(int64_t i) { return space_ + 4 * (i - first_); }

private:
    uint32_t* space_;
    int64_t capacity_; ///< entries
    int64_t first_ = 0;
    int zeroed_ = 0; ///< leading entries known to be zero
};

/// One output row of a vector version: the column sums moved by the row
/// entering and the one leaving, their running prefix in steps of kRowStep
/// columns, and the window means of each pixel once its prefix is written.
/// `Row` does the vector work of one version:
///   update(from, to, at): moves the column sums of columns from..to - 1
///     and writes prefix[from..to - 1] from `at` on, carrying the running
///     sum from step to step;
///   total(at, entries): writes the row's sum into at least `entries` and
///     at most entries + 3 entries from `at` on (the prefix right of the
///     image);
///   means(low, from, to): output pixels from..to - 1 (`from` a multiple of
///     Row::kGroup, `to` too or the width); `low` points at
///     prefix[from - rx - 1].
template <typename Row> void sweepRow(Row& row, int width, int rx, PrefixWindow& prefix) {
    prefix.startRow(rx);
    int done = 0; // output pixels written
    for (int x = 0; x < width;) {
        const int next = std::min(width, x + kRowStep);
        // Pixel `done` reads prefix[done - rx - 1] on; the step writes
        // prefix[x..next - 1], the last one also the row's sum right of
        // the image, up to prefix[width + rx + 5].
        const int64_t keep = static_cast<int64_t>(done) - rx - 1;
        prefix.reserve(keep, x, static_cast<int64_t>(next) + rx + 7);
        row.update(x, next, prefix.at(x));
        x = next;
        int ready = width;
        if (x < width) {
            // Pixel p reads the prefix up to column p + rx; the columns
            // before x are summed.
            ready = (x - rx) & ~(Row::kGroup - 1);
        } else {
            row.total(prefix.at(width), rx + 3);
        }
        if (ready > done) {
            row.means(prefix.at(done - rx - 1), done, ready);
            done = ready;
        }
    }
}

} // namespace tavrelle
