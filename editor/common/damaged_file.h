// Project files that were read damaged: what a reader found, and keeping
// the damaged file's bytes beside it before a save replaces it.
#pragma once

#include <cstdint>
#include <string>

namespace quorvale {

/// What reading a project file found.
enum class FileCondition {
    Unread,  ///< no file, or one that could not be read: nothing was loaded
    Whole,   ///< the file as the editor writes it, read to its end
    Damaged, ///< cut short or malformed: its leading whole records were loaded
};

/// The outcome of loading a project file; true when something was read.
struct LoadResult {
    FileCondition condition = FileCondition::Unread;
    /// The whole records read: segments, or characters' rectangles.
    int64_t records = 0;
    explicit operator bool() const { return condition != FileCondition::Unread; }
    bool damaged() const { return condition == FileCondition::Damaged; }
};

/// Copies the bytes of the file at `path` (following links) to a new file
/// beside it: `path` + ".bak", or, when that name is taken (by any kind of
/// file or link), the first free one of `path` + ".1.bak", ".2.bak", ... up
/// to ".999.bak". An existing file is never replaced. True when the copy is
/// written, whole (its name in `backupPath`), and when there is no file at
/// `path` (`backupPath` empty); false when the copy cannot be made.
bool keepBackup(const std::string& path, std::string& backupPath);

/// The name keepBackup would give a copy of `path` now: the first of its
/// names that is free; empty when none is.
std::string freeBackupPath(const std::string& path);

/// Remembers that a project file was read damaged, so that its bytes are
/// kept (keepBackup) before the first save over it.
class DamagedFile {
public:
    /// A project file was loaded (or none was): only a damaged one needs
    /// keeping. Forgets an earlier file.
    void loaded(LoadResult result);
    /// Call before each save to `path`. The first after a damaged read keeps
    /// the file's bytes; true when the save may go ahead, false when they
    /// could not be kept (then nothing is written and the next save tries
    /// again).
    bool beforeSave(const std::string& path);
    /// A damaged file was read and not yet kept.
    bool pending() const { return pending_; }
    /// Where the last damaged file's bytes were kept; empty before.
    const std::string& backupPath() const { return backupPath_; }

private:
    bool pending_ = false;
    std::string backupPath_;
};

} // namespace quorvale
