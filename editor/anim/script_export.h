// The ".asd" KAG animation script built from the segment table.
#pragma once

#include "segment_table.h"

#include <string>

namespace quorvale {

/// How the script shows a keyframe's cell.
enum class ScriptForm {
    Copy, ///< a cell image exists: "@loadcell" first, then "@copy" per keyframe
    Clip, ///< no cell image: "@clip" on the layer's own image
};

/// The script text, lines ending in CR LF, segments in table order.
std::u16string buildScript(const SegmentTable& table, ScriptForm form);

enum class ExportResult {
    Written,
    NothingToExport, ///< no segments: no file is written
    Failed,          ///< the file could not be written; any old one is intact
};

/// Writes the script as UTF-16LE with a byte order mark to `path`, safely.
ExportResult exportScriptFile(const std::string& path, const SegmentTable& table, ScriptForm form);

} // namespace quorvale
