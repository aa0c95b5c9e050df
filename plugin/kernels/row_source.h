// Rows of an image, fetched one by one as a kernel needs them.
#pragma once

#include <cstdint>

namespace tavrelle {

class RowSource {
public:
    virtual const uint32_t* row(int y) = 0;

protected:
    ~RowSource() = default;
};

} // namespace tavrelle
