// Writes that fail partway, as on a full disk: while a FileSizeLimit lives,
// no file of the process may grow past the given size (RLIMIT_FSIZE), and a
// write beyond it fails with EFBIG instead of ending the process (SIGXFSZ is
// ignored). Works for root too, unlike file permissions.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace quorvale_test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0)
            return;
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (active_)
            ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// False when the limit could not be set (the test should fail).
    bool active() const { return active_; }

private:
    struct rlimit saved_ {};
    void (*previous_)(int) = SIG_DFL;
    bool active_ = false;
};

} // namespace quorvale_test
