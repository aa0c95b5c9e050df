// Rows of a picture held in a vector, for kernel tests.
#pragma once

#include "kernels/row_source.h"

#include <cstddef>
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
