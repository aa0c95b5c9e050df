// The ".kasd" reader on any bytes: no crash, no giant allocation, and what
// it read writes back and reads again to the same table.
#include "anim/project_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quorvale::SegmentTable table;
    quorvale::readProject(data, size, table);
    const std::vector<uint8_t> written = quorvale::writeProject(table);
    quorvale::SegmentTable again;
    quorvale::readProject(written.data(), written.size(), again);
    if (quorvale::writeProject(again) != written)
        std::abort();
    return 0;
}
