#include "safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

namespace quorvale {
namespace {

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

/// The folder part of `path` with its closing '/', or "" for a bare name.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// Follows symbolic links from `path` to the file they finally name (which
/// need not exist yet). False for a loop of links or a link that cannot be
/// read.
bool followLinks(const std::string& path, std::string& target) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0) {
            target = current;
            return errno == ENOENT;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        std::string link(static_cast<size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size())
            return false; // unreadable, or changed while being read
        link.resize(static_cast<size_t>(length));
        current = link[0] == '/' ? link : folderOf(current) + link;
    }
    return false;
}

/// Creates a new file beside `target` with a name no other file has: the
/// target's name with a random suffix, or ".quorvale" with it when that
/// would be longer than a folder entry may be. It is made with mode 0666,
/// so the umask and the folder's default permissions apply to it as to any
/// new file.
int createTemporary(const std::string& target, std::string& name) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr size_t kNameMax = 255, kSuffixLength = 14; // bytes; ".%012llx~"
    const std::string folder = folderOf(target);
    std::string stem = target.substr(folder.size());
    if (stem.size() + kSuffixLength > kNameMax)
        stem = ".quorvale";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%012llx~",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        name = folder + stem + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

/// Writes `bytes` into the new temporary file `fd` and closes it; false
/// (the file removed) on failure.
bool fillTemporary(int fd, const std::string& temporary, const std::vector<uint8_t>& bytes,
                   bool ok) {
    ok = ok && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

/// Makes a rename or link in `target`'s folder reach the disk.
void syncFolderOf(const std::string& target) {
    const std::string folder = folderOf(target);
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

/// Gives the file `from` the name `to` only where nothing has that name, so
/// that nothing that took the name in the meantime is replaced: a second
/// name (a hard link; `from` is then removed), or, on a file system without
/// them, a rename that refuses to replace; only where neither is known, a
/// rename after a last look. 0 when done, else the error (EEXIST: taken).
int takeFreeName(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

bool writeFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string target;
    if (!followLinks(path, target))
        return false;
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return false;
    // Only a plain file is replaced, and only one its user may write.
    if (exists && (!S_ISREG(existing.st_mode) ||
                   ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
        return false;
    std::string temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0)
        return false;
    bool ok = true;
    if (exists) {
        // The replacement keeps the old file's owner where it may (an
        // ordinary user can only keep its own) and then its permissions,
        // less the set-user and set-group bits when it is not the owner's.
        mode_t mode = existing.st_mode & 07777;
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
            mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        }
        ok = ::fchmod(fd, mode) == 0;
    }
    if (!fillTemporary(fd, temporary, bytes, ok))
        return false;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    syncFolderOf(target);
    return true;
}

NewFileResult writeNewFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
    struct stat existing;
    if (::lstat(path.c_str(), &existing) == 0)
        return NewFileResult::Taken;
    if (errno != ENOENT)
        return NewFileResult::Failed;
    std::string temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0 || !fillTemporary(fd, temporary, bytes, true))
        return NewFileResult::Failed;
    const int error = takeFreeName(temporary, path);
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error == EEXIST ? NewFileResult::Taken : NewFileResult::Failed;
    }
    syncFolderOf(path);
    return NewFileResult::Written;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
    // Opened without waiting: a FIFO with no writer would block the open;
    // anything but a plain file (a FIFO, a device, a folder) is refused
    // before a byte is read. A link is followed to what it names.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    bool ok = true;
    while (data.size() < maxBytes) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - data.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        data.insert(data.end(), buffer, buffer + got);
    }
    ::close(fd);
    if (ok)
        bytes = std::move(data);
    return ok;
}

} // namespace quorvale
