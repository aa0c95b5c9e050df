// Writing a file so that it is never left half-written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

/// Writes `bytes` to a new file in the target's folder and renames it over
/// `path` only once everything is written and flushed. On any failure the
/// old file stays as it was and false is returned. An existing file's
/// permissions are kept; a new file gets the usual ones (0666 less umask).
bool writeFileSafely(const std::string& path, const std::vector<uint8_t>& bytes);

/// Reads a whole file, or its first `maxBytes`; false when it cannot be
/// opened or read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes,
                   size_t maxBytes = SIZE_MAX);

} // namespace quorvale
