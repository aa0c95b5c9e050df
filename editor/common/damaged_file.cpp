/*
 * Copies a damaged project file to a free ".bak" name before a save replaces it. keepBackup reads
 * the whole file and tries the backup names in order, moving on when writeNewFileSafely finds a
 * name taken. DamagedFile remembers a damaged load and asks for the copy on the first save after
 * it.
 */
#include "damaged_file.h"

#include "safe_write.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace quorvale {
namespace {

constexpr int kBackupNames = 1000;

/// The backup names of `path` in the order they are tried.
std::string backupName(const std::string& path, int n) {
    return n == 0 ? path + ".bak" : path + "." + std::to_string(n) + ".bak";
}

} // namespace

bool keepBackup(const std::string& path, std::string& backupPath) {
    backupPath.clear();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT; // nothing there to keep
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes))
        return false;
    // There are 1000 names: ".bak", then ".1.bak" to ".999.bak"; when all are taken the result is
    // false.
    for (int n = 0; n < kBackupNames; ++n) {
        const std::string name = backupName(path, n);
        switch (writeNewFileSafely(name, bytes)) {
        case NewFileResult::Written:
            backupPath = name;
            return true;
        case NewFileResult::Taken:
            continue;
        case NewFileResult::Failed:
            return false;
        }
    }
    return false;
}

std::string freeBackupPath(const std::string& path) {
    for (int n = 0; n < kBackupNames; ++n) {
        const std::string name = backupName(path, n);
        struct stat info;
        // lstat checks the name itself, so a broken link still counts as taken.
        if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT)
            return name;
    }
    return {};
}

void DamagedFile::loaded(LoadResult result) {
    pending_ = result.damaged();
}

bool DamagedFile::beforeSave(const std::string& path) {
    if (!pending_)
        return true;
    if (!keepBackup(path, backupPath_))
        return false;
    // Cleared only once a copy exists, so a failed copy is tried again on the next save.
    pending_ = false;
    return true;
}

} // namespace quorvale
