// Tests of file permissions need a user the permissions apply to: root may
// write any file. While an ActAsNobody lives, a process running as root
// checks file access as the unprivileged user "nobody" (effective user and
// group 65534); any other user is unprivileged already and stays itself.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace quorvale_test {

class ActAsNobody {
public:
    static constexpr uid_t kNobody = 65534;
    static constexpr gid_t kNoGroup = 65534;

    ActAsNobody() {
        if (::geteuid() != 0)
            return;
        if (::setegid(kNoGroup) != 0 || ::seteuid(kNobody) != 0) {
            failure_ = std::string("cannot act as an unprivileged user: ") + std::strerror(errno);
            (void)::setegid(0);
            return;
        }
        dropped_ = true;
    }
    ~ActAsNobody() {
        if (dropped_) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    ActAsNobody(const ActAsNobody&) = delete;
    ActAsNobody& operator=(const ActAsNobody&) = delete;

    /// False when the process is root and could not drop its rights; why()
    /// says why (the test should skip).
    bool unprivileged() const { return failure_.empty(); }
    const std::string& why() const { return failure_; }

private:
    bool dropped_ = false;
    std::string failure_;
};

} // namespace quorvale_test
