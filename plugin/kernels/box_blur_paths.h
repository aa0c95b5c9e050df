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

/// A 16-bit column sum or prefix entry. The scratch space is made of 32-bit
/// values and is read and written in other widths too: 16-bit sums are
/// accessed through this type, which may alias any other.
typedef uint16_t Sum16 __attribute__((may_alias));

/// The type through which column sums of type Sum are accessed in the
/// scratch space (a template argument would drop Sum16's attribute).
template <typename Sum> struct StoredSum { using type = Sum; };
template <> struct StoredSum<uint16_t> { using type = Sum16; };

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

/// Windows beyond kCorrectedWindowLimit, up to kLargestBlurWindow pixels,
/// in the AVX2 and AVX-512 versions: a single-precision estimate corrected
/// in integers. With h = floor(S / 256), so that S < 256 (h + 1) and
/// h + 1 <= 2^24 is exact as a float, and r a float in
/// [256 / n, 256 / n * (1 + 2^-21)] (largeReciprocal), let t be the
/// truncation of (h + 1) * r rounded. (h + 1) * r >= 256 (h + 1) / n > S / n
/// >= q = floor(S / n), and rounding keeps that order against the float q,
/// so t >= q. (h + 1) * r <= (S + 256) / n * (1 + 2^-21) <= S / n + 256 / n
/// + 2^-13 (as (S + 256) / n <= 256), and rounding adds at most 2^-16, so
/// for windows of 512 pixels or more t <= q + 1. The remainder S - t n then
/// lies in [-n, n), so its 32-bit difference (modulo 2^32) is exact as a
/// signed value (n <= 16843009 < 2^25), and its sign tells where t = q + 1. Every window
/// of such a blur has over 16448 pixels: a count of rows (columns)
/// min(2 r + 1, size) is below twice the fewest, min(r + 1, size), so the
/// fewest pixels exceed a quarter of the most. (Columns past the image,
/// which no output pixel uses, may count fewer.)
///
/// The float in that range that the vector versions take for a whole
/// window of n pixels: the least float at or above 256 / n, for n up to
/// 2^26 (edge columns take other floats in the range).
float largeReciprocal(int64_t n);

/// Windows of any size, in double precision: q = trunc(S * f + 2^-30) with
/// f = (1 / rows) * (1 / columns), each rounded. S is below 2^32 and q at
/// most 255, so S * f is within 2^-42 of S / n; a quotient that is not
/// whole lies at least 1 / n >= 2^-24.01 below the next integer. The bias
/// lifts exact quotients over rounding and stays short of that gap, so
/// every truncation gives the exact integer quotient. The SSE2 version
/// takes S, unsigned, as S - 2^31 (exact as a signed integer) and adds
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
    /// Starts a row: prefix[-rx - 1..-1] are zero (kept so from the last
    /// row, whose moves keep them in place).
    void startRow(int rx) {
        first_ = -static_cast<int64_t>(rx) - 1;
        if (zeroed_ != rx + 1) {
            std::memset(space_, 0, sizeof(uint32_t) * 4 * (rx + 1));
            zeroed_ = rx + 1;
        }
    }
    /// Makes room for prefix[..last - 1], keeping prefix[keep..written - 1].
    /// The kept entries move to just after the leading zeros, which stay
    /// for the next row (prefixCapacity leaves room for them).
    void reserve(int64_t keep, int64_t written, int64_t last) {
        if (last - first_ <= capacity_)
            return;
        std::memmove(space_ + 4 * static_cast<int64_t>(zeroed_), at(keep),
                     sizeof(uint32_t) * 4 * (written - keep));
        first_ = keep - zeroed_;
    }
    uint32_t* at(int64_t i) { return space_ + 4 * (i - first_); }

private:
    uint32_t* space_;
    int64_t capacity_; ///< entries
    int64_t first_ = 0;
    int zeroed_ = 0; ///< leading entries known to be zero
};

/// How the vector versions divide the window sums of radii rx, ry over a
/// width x height image: in 16-bit lanes (kShortWindowLimit; needs windows
/// of two pixels or more), in single precision (kFloatWindowLimit),
/// corrected (kCorrectedWindowLimit), or, for larger windows, in double
/// precision (SSE2: kDoubleBias) or by an estimate corrected in integers
/// (AVX2 and AVX-512: largeReciprocal).
enum class BlurDivision { Short, Float, Corrected, Large };
BlurDivision blurDivision(int width, int height, int rx, int ry);

/// The columns of a row whose windows are clipped, which the SSE2 and AVX2
/// versions divide one by one, for vectors of `pixels` pixels (1 or 2):
/// 0..leftTo - 1 and rightFrom..end - 1 (past the image: such vectors
/// reach it). Columns wholeFrom..wholeTo - 1 have whole windows.
struct EdgeColumns {
    int wholeFrom, wholeTo, leftTo, rightFrom, end;
    EdgeColumns(int width, int rx, int pixels);
    /// Calls f(x) for every edge column x.
    template <typename F> void each(F&& f) const {
        for (int x = 0; x < leftTo; ++x)
            f(x);
        for (int x = std::max(rightFrom, leftTo); x < end; ++x)
            f(x);
    }
};

/// The window pixel count of column x with `rows` rows (columns past the
/// image count at least one pixel; no output pixel uses them).
int64_t columnCount(int x, int rows, int rx, int width);

// The factors of the SSE2 and AVX2 versions' ways of dividing, per edge
// column and for the whole windows, computed in scalar code; each version
// keeps the whole windows' factors in vectors besides.

/// Windows of up to kFloatWindowLimit pixels: the float just above 1 / n.
struct FloatFactors {
    float* table; ///< per edge column
    float whole = 0;
    explicit FloatFactors(void* space) : table(static_cast<float*>(space)) {}
    void setColumns(const EdgeColumns&, int, int) {}
    void setRows(int rows, const EdgeColumns& edges, int rx, int width);
};

/// Windows of up to kCorrectedWindowLimit pixels: the float just above
/// 1 / n and n, for a quotient corrected by one where t * n > S.
struct CorrectedFactors {
    float* table; ///< per edge column: 1 / n from above, then n
    float wholeReciprocal = 0, wholeCount = 0;
    explicit CorrectedFactors(void* space) : table(static_cast<float*>(space)) {}
    void setColumns(const EdgeColumns&, int, int) {}
    void setRows(int rows, const EdgeColumns& edges, int rx, int width);
};

/// Larger windows, in double precision (kDoubleBias): per edge column
/// 1 / columns, and for the row's count of rows f and doubleOffset(f).
struct DoubleFactors {
    double* columns;
    double* factors = nullptr;
    double* offsets = nullptr;
    double whole = 0, wholeOffset = 0;
    explicit DoubleFactors(void* space) : columns(static_cast<double*>(space)) {}
    void setColumns(const EdgeColumns& edges, int rx, int width);
    void setRows(int rows, const EdgeColumns& edges, int rx, int width);
};

/// The one of four versions of a function for a row entering and one
/// leaving or not (null: none).
template <typename F>
F byRowsPresent(const uint32_t* entering, const uint32_t* leaving, F both, F enteringOnly,
                F leavingOnly, F neither) {
    if (entering && leaving)
        return both;
    if (entering)
        return enteringOnly;
    return leaving ? leavingOnly : neither;
}

/// Entries the prefix window of a vector version needs: a step keeps the
/// prefix from at most 2 rx + 16 columns before it and writes up to rx + 7
/// past its end, at most kRowStep + 3 rx + 23 entries, after the rx + 1
/// leading zeros. The room past that, three steps and 4 rx entries, grows
/// with rx as each move does (some 2 rx entries): a row of 1920 pixels at
/// radius 255 never moves. A whole row (w + 2 rx + 8 entries) fits the
/// space of 3 w + 8, and then never moves.
inline int64_t prefixCapacity(int width, int rx) {
    return std::min<int64_t>(3 * static_cast<int64_t>(width) + 8,
                             4 * static_cast<int64_t>(kRowStep) + 8 * static_cast<int64_t>(rx) +
                                 64);
}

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
///
/// It is inlined into each version's Row::sweep, which compiles it, and the
/// Row's work with it, for that version's instructions.
template <typename Row>
inline __attribute__((always_inline)) void sweepRow(Row& row, int width, int rx,
                                                    PrefixWindow& prefix) {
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

/// What a row of the SSE2 and AVX2 versions works on besides its vectors
/// (blurRowsWith).
template <typename Divide, typename Sum> struct RowParts {
    typename StoredSum<Sum>::type* sums;
    const uint32_t* entering; ///< null: none
    const uint32_t* leaving;  ///< null: none
    const Divide& divide;
    int rx, wholeFrom, wholeTo; ///< columns wholeFrom..wholeTo - 1 have whole windows
    uint32_t* target;
};

/// What the vector versions' 16-bit rows work on (blurShortRowsWith): the
/// 16-bit column sums, and the prefix of a whole row, prefix[i] for
/// i = -rx..width + rx + 15 at padded[i + rx], the sum of columns 0..i - 1
/// modulo 2^16 (zero left of the image).
struct ShortRowParts {
    BoxBlurScratch scratch;
    int width, rx;
    Sum16* sums;
    Sum16* padded;
    Sum16* prefix;
    ShortRowParts(uint32_t* space, int width, int rx);
};

/// The rows of a blur with vertical radius ry over `height` rows of
/// `width` pixels: start(row) for each source row above the first window's
/// end, then each(yy, entering, leaving, rows) for each output row yy of
/// `out`, with the source row entering its window and the one leaving it
/// (null: none) and the window's count of rows. An output row whose window
/// gains and loses no row (every row of the image is in the windows of the
/// middle rows once ry reaches half the height) has the column sums, and so
/// the bytes, of the row above it: it is copied instead.
template <typename Start, typename Each>
void walkRows(RowSource& source, int width, int height, int ry, uint32_t* out, Start&& start,
              Each&& each) {
    int rows = 0;
    for (int y = 0; y < ry && y < height; ++y, ++rows)
        start(source.row(y));
    for (int yy = 0; yy < height; ++yy) {
        const uint32_t* entering = yy + ry < height ? source.row(yy + ry) : nullptr;
        const uint32_t* leaving = yy - ry - 1 >= 0 ? source.row(yy - ry - 1) : nullptr;
        if (yy > 0 && !entering && !leaving) {
            uint32_t* target = out + static_cast<size_t>(yy) * width;
            std::memcpy(target, target - width, sizeof(uint32_t) * width);
            continue;
        }
        rows += static_cast<int>(entering != nullptr) - static_cast<int>(leaving != nullptr);
        each(yy, entering, leaving, rows);
    }
}

/// The rows of the SSE2 and AVX2 versions: running column sums of type
/// Sum, and per output row sweepRow. `Row` does one row's vector work
/// (sweepRow, through row.sweep(width, rx, prefix)), made from its RowParts; Row::kPixels pixels
/// share a vector of factors; Row::addRow(sums, row, width) adds a row to the sums. `Divide`, made
/// from the factors' scratch space, takes setColumns(edges, rx, width)
/// once and setRows(rows, edges, rx, width) for each count of rows.
template <typename Row, typename Divide, typename Sum>
void blurRowsWith(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                  uint32_t* scratch) {
    BoxBlurScratch parts(scratch, width);
    using Stored = typename StoredSum<Sum>::type;
    Stored* sums = reinterpret_cast<Stored*>(parts.sums);
    PrefixWindow prefix(parts.prefix, prefixCapacity(width, rx));
    const EdgeColumns edges(width, rx, Row::kPixels);
    Divide divide(parts.factors);
    divide.setColumns(edges, rx, width);
    std::memset(sums, 0, sizeof(Sum) * 4 * width);
    int factorRows = 0;
    walkRows(
        source, width, height, ry, out, [&](const uint32_t* row) { Row::addRow(sums, row, width); },
        [&](int yy, const uint32_t* entering, const uint32_t* leaving, int rows) {
            if (rows != factorRows) {
                factorRows = rows;
                divide.setRows(rows, edges, rx, width);
            }
            Row row(RowParts<Divide, Sum>{sums, entering, leaving, divide, rx, edges.wholeFrom,
                                          edges.wholeTo, out + static_cast<size_t>(yy) * width});
            row.sweep(width, rx, prefix);
        });
}

/// The rows of the vector versions' blur in 16-bit lanes
/// (BlurDivision::Short): `Short`, made as Short(scratch, width, rx),
/// moves the column sums by update(entering, leaving) and writes their
/// prefix, takes setRows(rows) for each count of rows and writes an output
/// row by means(target).
template <typename Short>
void blurShortRowsWith(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                       uint32_t* scratch) {
    Short rows(scratch, width, rx);
    int divisorRows = 0;
    walkRows(
        source, width, height, ry, out, [&](const uint32_t* row) { rows.update(row, nullptr); },
        [&](int yy, const uint32_t* entering, const uint32_t* leaving, int count) {
            rows.update(entering, leaving);
            if (count != divisorRows) {
                divisorRows = count;
                rows.setRows(count);
            }
            rows.means(out + static_cast<size_t>(yy) * width);
        });
}

/// blurRowsWith with 16-bit column sums where the window's rows allow
/// (255 times the rows fits 16 bits), else 32-bit ones.
template <template <typename, typename> class Row, typename Divide>
void blurRowsOf(RowSource& source, int width, int height, int rx, int ry, uint32_t* out,
                uint32_t* scratch) {
    if (255 * (std::min<int64_t>(2 * static_cast<int64_t>(ry), height - 1) + 1) <= 65535)
        blurRowsWith<Row<Divide, uint16_t>, Divide, uint16_t>(source, width, height, rx, ry, out,
                                                              scratch);
    else
        blurRowsWith<Row<Divide, uint32_t>, Divide, uint32_t>(source, width, height, rx, ry, out,
                                                              scratch);
}

} // namespace tavrelle
