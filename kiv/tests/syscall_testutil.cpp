/*
 * Changes how the kernel treats the calling thread's system calls, through seccomp filters, and
 * gives the process its own mounts. The tracing functions are layered: the child variant runs the
 * in-process trace, which passes a recording hook to the interception. There a supervisor thread
 * answers each intercepted call while the calling thread stays blocked in it. The supervisor has
 * to start before the filter is installed, and state it may still touch after the call is held in
 * a shared_ptr.
 */
#include "kiv/tests/syscall_testutil.h"

#include "kiv/tests/child_process_testutil.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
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
    // The filter loads the call number and compares it. A match falls through to the errno return,
    // a mismatch skips one instruction and reaches the allow. The mask keeps the error code within
    // the 16 data bits, so it cannot alter the action.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(syscallNumber), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(errorCode) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // Without no_new_privs the kernel refuses a filter from an unprivileged process, so it has to
    // be set first. An installed filter cannot be removed again.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

bool interceptSystemCalls(const std::vector<long>& syscallNumbers, const SystemCallHook& hook, const std::function<void()>& body)
{
    // One load serves all comparisons, as the jumps leave the loaded number in place. Two system
    // calls give 1 + 2 * 2 + 1 = 6 instructions.
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long nr : syscallNumbers)
    {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(nr), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};

    struct State
    {
        SystemCallHook hook;
        std::atomic<bool> bodyRunning = true;
    };
    const auto state = std::make_shared<State>(); // shared: the supervisor outlives this call
    state->hook = hook;
    std::promise<int> listenerPromise;
    // Started before the filter exists, so the supervisor's own calls are not filtered.
    std::thread supervisor([state, listener = listenerPromise.get_future()]() mutable {
        const int fd = listener.get();
        for (;;)
        {
            // Zeroed anew for each round, because the kernel rejects a receive buffer that holds
            // old data.
            seccomp_notif request{};
            if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
                return; // the listener was closed
            SystemCall call;
            call.number = request.data.nr;
            std::copy(std::begin(request.data.args), std::end(request.data.args), call.args);
            // Once the body has ended the hook is skipped: it may refer to locals of a caller that
            // has returned, as the recording hook below does.
            const std::optional<int64_t> result = state->bodyRunning ? state->hook(call) : std::nullopt;
            seccomp_notif_resp response{};
            // The id ties the answer to the blocked call. Letting a call continue also requires
            // error and val to be 0, which the zeroed response provides.
            response.id = request.id;
            if (!result)
                response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            else if (*result < 0)
                response.error = static_cast<int32_t>(*result);
            else
                response.val = *result;
            ::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
    });

    const int listenerFd = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
                               ? static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program))
                               : -1;
    // Set on failure too: the supervisor is blocked in get(), and with -1 its first ioctl fails,
    // so it returns and can be joined.
    listenerPromise.set_value(listenerFd);
    if (listenerFd < 0)
    {
        supervisor.join();
        return false;
    }
    // The filter outlives the body, so the supervisor cannot be woken by closing the listener;
    // leave it blocked: the caller is a child process about to end.
    supervisor.detach();
    // Clearing the flag in a destructor covers a body that throws as well.
    struct EndOfBody
    {
        State& state;
        // Intercepted calls wait for the hook's answer, so none of the body's is left in it now.
        ~EndOfBody() { state.bodyRunning = false; }
    };
    const EndOfBody endOfBody{*state};
    body();
    return true;
}

std::optional<std::vector<std::string>> traceFlushesAndRenames(const std::function<void()>& body)
{
    std::mutex lock;
    std::vector<std::string> calls;
    const auto record = [&](const SystemCall& c) -> std::optional<int64_t> {
        std::string text = c.number == SYS_fsync ? "fsync" : c.number == SYS_fdatasync ? "fdatasync" : "rename";
        if (c.number == SYS_fsync || c.number == SYS_fdatasync)
        {
            struct stat st{};
            // The hook runs in the same process, so the descriptor number is valid here. A failed
            // fstat is recorded as "(file)".
            text += ::fstat(static_cast<int>(c.args[0]), &st) == 0 && S_ISDIR(st.st_mode) ? "(folder)" : "(file)";
        }
        // The supervisor thread appends here while the list belongs to the calling thread.
        std::lock_guard guard(lock);
        calls.push_back(text);
        return std::nullopt;
    };
    if (!interceptSystemCalls({SYS_fsync, SYS_fdatasync, SYS_rename, SYS_renameat, SYS_renameat2}, record, body))
        return std::nullopt;
    std::lock_guard guard(lock);
    return calls;
}

std::optional<std::string> traceFlushesAndRenamesInChild(const std::function<void()>& body)
{
    constexpr int notPermitted = 77;
    // The child's list is lost with its memory, so the calls travel back as printed text. Its own
    // exit code keeps a refused filter apart from a failing body.
    const ChildResult result = runInChild([&] {
        const auto calls = traceFlushesAndRenames(body);
        if (!calls)
            return notPermitted;
        for (const std::string& call : *calls)
            std::printf("%s ", call.c_str());
        return 0;
    });
    if (result.exitCode == notPermitted)
        return std::nullopt;
    if (!result.exitedNormally || result.exitCode != 0)
        return "child exit " + std::to_string(result.exitCode) + ": " + result.output;
    return result.output;
}

bool mountPrivateRamfs(const std::string& mountPoint)
{
    // The order matters: with a namespace of its own and propagation switched off for the whole
    // tree, the ramfs mount stays invisible to the rest of the system.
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
