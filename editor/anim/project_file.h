// The ".kasd" project file: every segment of one image with its grid,
// duration, loop byte and keyframes; little-endian binary.
#pragma once

#include "../common/damaged_file.h"
#include "segment_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

/// The file's bytes for `table`, segments in table order.
std::vector<uint8_t> writeProject(const SegmentTable& table);

/// What readProject found.
struct ProjectRead {
    size_t segments = 0; ///< records read whole (a repeated label counts each time)
    /// The bytes were exactly the records their count announces. False for
    /// a damaged file: one that ends inside a record (or before the count),
    /// holds a negative count or label length, or has bytes after its last
    /// record.
    bool whole = false;
};

/// Fills `table` from a file's bytes; each label is entered at the back of
/// its bucket, so the table order is the file's. A damaged file keeps every
/// segment read whole before the damage; keyframes outside their segment
/// are ignored.
ProjectRead readProject(const uint8_t* data, size_t size, SegmentTable& table);

/// writeProject into `path`, safely; false when it cannot be written.
bool saveProjectFile(const std::string& path, const SegmentTable& table);

/// readProject from `path`: Unread (table untouched) when it cannot be read,
/// else Whole or Damaged as readProject found it.
LoadResult loadProjectFile(const std::string& path, SegmentTable& table);

} // namespace quorvale
