#include "kiv/tests/syscall_testutil.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kiv::test
{
bool failSystemCall(long syscallNumber, int errorCode)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(syscallNumber), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(errorCode) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

std::optional<std::vector<std::string>> traceFlushesAndRenames(const std::function<void()>& body)
{
    constexpr uint32_t traced[] = {SYS_fsync, SYS_fdatasync, SYS_rename, SYS_renameat, SYS_renameat2};
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const uint32_t nr : traced)
    {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};

    struct Record
    {
        std::mutex lock;
        std::vector<std::string> calls;
    };
    const auto record = std::make_shared<Record>(); // shared: the supervisor may outlive this call
    std::promise<int> listenerPromise;
    // Started before the filter exists, so the supervisor's own calls are not filtered.
    std::thread supervisor([record, listener = listenerPromise.get_future()]() mutable {
        const int fd = listener.get();
        for (;;)
        {
            seccomp_notif request{};
            if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
                return; // the listener was closed
            std::string call = request.data.nr == SYS_fsync ? "fsync" : request.data.nr == SYS_fdatasync ? "fdatasync" : "rename";
            if (request.data.nr == SYS_fsync || request.data.nr == SYS_fdatasync)
            {
                struct stat st{};
                // The descriptor table is shared with the traced thread.
                call += ::fstat(static_cast<int>(request.data.args[0]), &st) == 0 && S_ISDIR(st.st_mode) ? "(folder)" : "(file)";
            }
            {
                std::lock_guard guard(record->lock);
                record->calls.push_back(call);
            }
            seccomp_notif_resp response{};
            response.id = request.id;
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
    });

    const int listenerFd = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
                               ? static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program))
                               : -1;
    listenerPromise.set_value(listenerFd);
    if (listenerFd < 0)
    {
        supervisor.join();
        return std::nullopt;
    }
    body();
    // The filter outlives the body, so the supervisor cannot be woken by closing the listener;
    // leave it blocked: the caller is a child process about to end.
    supervisor.detach();
    std::lock_guard guard(record->lock);
    return record->calls;
}

bool mountPrivateRamfs(const std::string& mountPoint)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("ramfs", mountPoint.c_str(), "ramfs", 0, nullptr) == 0;
}

struct stat lstatItem(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot lstat " + path);
    return st;
}
}
