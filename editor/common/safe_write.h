// Writing a file so that it is never left half-written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

/// Writes `bytes` to a new file in the target's folder and renames it over
/// the target only once everything is written and flushed. On any failure
/// the old file stays as it was and false is returned.
///
/// The target is `path`, or, when `path` is a symbolic link, the file the
/// link (or chain of links) names: that file is replaced and the link kept.
/// A target that is not a plain file, or that the process's user may not
/// write (a read-only file), is refused. The replacement keeps an existing
/// file's owner (where the user may) and permissions (without the set-user
/// and set-group bits when the owner cannot be kept); a new file gets the
/// usual ones (0666 less the umask, which is never changed).
bool writeFileSafely(const std::string& path, const std::vector<uint8_t>& bytes);

/// What writeNewFileSafely did.
enum class NewFileResult {
    Written, ///< the file is there, whole
    Taken,   ///< something (a file, a folder, a link) already has the name
    Failed,  ///< nothing written: the folder, the disk or the system refused
};

/// Writes `bytes` to a new file `path` as writeFileSafely does, but never
/// replaces anything: the whole file appears under the name only when
/// nothing had that name (a link, even a dangling one, counts). The file
/// gets the usual permissions of a new file.
NewFileResult writeNewFileSafely(const std::string& path, const std::vector<uint8_t>& bytes);

/// Reads a whole file, or its first `maxBytes`; false when it cannot be
/// opened or read, or when `path` (after any links) names anything but a
/// plain file: a FIFO, a device or a folder is never read from.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes,
                   size_t maxBytes = SIZE_MAX);

} // namespace quorvale
