// Rows of a picture held in a vector, for kernel tests.
#pragma once

#include "kernels/row_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrelle {

class VectorRows final : public RowSource {
public:
    VectorRows(const std::vector<uint32_t>& pixels, int width) : pixels_(pixels), width_(width) {}
    const uint32_t* row(int y) override { return pixels_.data() + static_cast<size_t>(y) * width_; }

private:
    const std::vector<uint32_t>& pixels_;
    int width_;
};

} // namespace tavrelle

namespace tavrelle {

/// How a test image lays out its rows in memory.
struct RowLayout {
    int padding = 0;       ///< extra pixels at the end of every row
    bool bottomUp = false; ///< rows stored last first (a negative pitch)
    int misalignment = 0;  ///< pixels the first stored row starts past a 64-byte boundary
};

/// A copy of a picture with rows laid out as `layout` says, and guard pixels
/// around them that tests check are never written.
class LaidOutRows final : public RowSource {
public:
    LaidOutRows(const std::vector<uint32_t>& pixels, int width, int height, RowLayout layout)
        : width_(width), height_(height), layout_(layout),
          storage_(kGuard * 2 + 16 + static_cast<size_t>(width + layout.padding) * height,
                   kGuardValue) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(y)[x] = pixels[static_cast<size_t>(y) * width + x];
    }
    const uint32_t* row(int y) override { return at(y); }
    /// True when nothing outside the rows' pixels changed.
    bool guardsIntact() const {
        std::vector<bool> inside(storage_.size(), false);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                inside[static_cast<size_t>(const_cast<LaidOutRows*>(this)->at(y) + x -
                                           storage_.data())] = true;
        for (size_t i = 0; i < storage_.size(); ++i)
            if (!inside[i] && storage_[i] != kGuardValue)
                return false;
        return true;
    }

private:
    static constexpr size_t kGuard = 32;
    static constexpr uint32_t kGuardValue = 0x5EA15EA1u;
    uint32_t* at(int y) {
        const int stored = layout_.bottomUp ? height_ - 1 - y : y;
        uint32_t* base = storage_.data() + kGuard;
        // Align the first stored row to 64 bytes, then move it on.
        const uintptr_t address = reinterpret_cast<uintptr_t>(base);
        base += ((64 - address % 64) % 64) / 4 + layout_.misalignment;
        return base + static_cast<size_t>(stored) * (width_ + layout_.padding);
    }
    int width_, height_;
    RowLayout layout_;
    std::vector<uint32_t> storage_;
};

} // namespace tavrelle
