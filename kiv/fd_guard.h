// FdGuard owns one open file descriptor and closes it when it ends, on every way out of a scope,
// including exceptions, unless release() hands the descriptor on. A negative value owns nothing.
// Closing cannot fail visibly: its result is ignored, so a guard suits descriptors that were only
// read from, polled or not yet handed out.
#pragma once

#include <unistd.h>

namespace kiv
{
class FdGuard
{
public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;

    int get() const { return fd_; }
    // The caller owns the descriptor from here on.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};
}
