// The ".kasd" project file: every segment of one image with its grid,
// duration, loop byte and keyframes; little-endian binary.
#pragma once

#include "segment_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

/// The file's bytes for `table`, segments in table order.
std::vector<uint8_t> writeProject(const SegmentTable& table);

/// Fills `table` from a file's bytes; each label is entered at the back of
/// its bucket, so the table order is the file's. A file that ends early or
/// holds a negative count keeps every segment read whole before that point;
/// keyframes outside their segment are ignored. Returns the segments read.
size_t readProject(const uint8_t* data, size_t size, SegmentTable& table);

/// writeProject into `path`, safely; false when it cannot be written.
bool saveProjectFile(const std::string& path, const SegmentTable& table);

/// readProject from `path`; false (table untouched) when it cannot be read.
bool loadProjectFile(const std::string& path, SegmentTable& table);

} // namespace quorvale
