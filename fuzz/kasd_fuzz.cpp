// The ".kasd" reader on any bytes: no crash, no giant allocation; what it
// read writes a whole file, which reads back to the same table.
#include "anim/project_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quorvale::SegmentTable table;
    const quorvale::ProjectRead read = quorvale::readProject(data, size, table);
    if (read.segments < table.size())
        std::abort();
    const std::vector<uint8_t> written = quorvale::writeProject(table);
    quorvale::SegmentTable again;
    const quorvale::ProjectRead reread =
        quorvale::readProject(written.data(), written.size(), again);
    if (!reread.whole || reread.segments != table.size() ||
        quorvale::writeProject(again) != written)
        std::abort();
    return 0;
}
