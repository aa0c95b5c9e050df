// An engine image as the rows a kernel reads.
#pragma once

#include "handler_base.h"
#include "kernels/row_source.h"

namespace tavrelle {

class ImageRows final : public RowSource {
public:
    explicit ImageRows(iTVPScanLineProvider* image) : image_(image) {}
    const uint32_t* row(int y) override { return readableRow(image_, y); }

private:
    iTVPScanLineProvider* image_;
};

} // namespace tavrelle
