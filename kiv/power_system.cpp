/*
 * Wraps raw Linux calls so that callers can tell three outcomes apart: a value or true on success,
 * nothing or false when the thread is gone, and an exception for other errors. getPowerSystem
 * hands out one static implementation unless a replacement pointer is set, and looks at that
 * pointer anew on each call. The capability functions stand outside the interface and act on the
 * calling thread; mayLowerNiceTo builds on them.
 */
#include "kiv/power_system.h"

#include "kiv/logind_inhibitor.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kiv::impl
{
namespace
{
// The kernel's header for these (linux/ioprio.h) stopped compiling as C++ in a Linux 6.1 update (a
// parameter named `class`); the values are the system call's stable interface.
constexpr int ioPriorityClassShift = 13;
// With this selector the id passed along names a single thread, not a process group or a user.
constexpr int ioPriorityWhoProcess = 1;

class LinuxPowerSystem final : public PowerSystem
{
public:
    int takeInhibitorLock(const std::string& what, const std::string& who, const std::string& why) override
    {
        return takeLogindInhibitorLock(what, who, why);
    }

    void releaseInhibitorLock(int fd) noexcept override { ::close(fd); }

    std::vector<pid_t> listThreads() override
    {
        DIR* dir = ::opendir("/proc/self/task");
        if (!dir)
            KIV_THROW_LAST_SYS_ERROR("opendir(/proc/self/task)");
        std::vector<pid_t> threads;
        // Skips "." and "..", which the directory also lists. The result is a snapshot: a thread
        // may end before its id is used.
        while (const dirent* entry = ::readdir(dir))
            if (isDigitString(std::string_view(entry->d_name)) && entry->d_name[0] != '\0')
                threads.push_back(stringTo<pid_t>(std::string_view(entry->d_name)));
        ::closedir(dir);
        return threads;
    }

    std::optional<int> getIoPriority(pid_t tid) override
    {
        const long rv = ::syscall(SYS_ioprio_get, ioPriorityWhoProcess, tid);
        if (rv < 0)
        {
            // The thread ended between listing and this call.
            if (errno == ESRCH)
                return std::nullopt;
            KIV_THROW_LAST_SYS_ERROR("ioprio_get(" + numberTo<std::string>(tid) + ")");
        }
        return static_cast<int>(rv);
    }

    bool setIoPriority(pid_t tid, int ioPriority) override
    {
        if (::syscall(SYS_ioprio_set, ioPriorityWhoProcess, tid, ioPriority) != 0)
        {
            if (errno == ESRCH)
                return false;
            KIV_THROW_LAST_SYS_ERROR("ioprio_set(" + numberTo<std::string>(tid) + ", 0x" + printNumber<std::string>("%x", static_cast<unsigned>(ioPriority)) + ")");
        }
        return true;
    }

    std::optional<int> getNiceValue(pid_t tid) override
    {
        errno = 0; // -1 is a valid nice value
        const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        // Only -1 together with a changed errno is a failure; -1 with errno still 0 is returned as
        // the nice value.
        if (nice == -1 && errno != 0)
        {
            if (errno == ESRCH)
                return std::nullopt;
            KIV_THROW_LAST_SYS_ERROR("getpriority(" + numberTo<std::string>(tid) + ")");
        }
        return nice;
    }

    bool setNiceValue(pid_t tid, int nice) override
    {
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0)
        {
            if (errno == ESRCH)
                return false;
            KIV_THROW_LAST_SYS_ERROR("setpriority(" + numberTo<std::string>(tid) + ", " + numberTo<std::string>(nice) + ")");
        }
        return true;
    }

    bool mayLowerNiceTo(int nice) override
    {
        if (getThreadCapabilities().effective & (uint64_t{1} << CAP_SYS_NICE))
            return true;
        // RLIMIT_NICE allows nice values down to 20 - limit.
        rlimit limit{};
        if (::getrlimit(RLIMIT_NICE, &limit) != 0)
            return false;
        // A limit of 25 gives 20 - 25 = -5, so nice 0 is allowed; a limit of 0 gives 20, which no
        // nice value reaches. Infinity needs its own test because the cast would turn it into -1.
        return limit.rlim_cur == RLIM_INFINITY || 20 - static_cast<long long>(limit.rlim_cur) <= nice;
    }
};

LinuxPowerSystem linuxPowerSystem;
std::atomic<PowerSystem*> testPowerSystem{nullptr};
}

PowerSystem& getPowerSystem()
{
    // Loaded once, so the null test and the dereference see the same pointer.
    PowerSystem* replacement = testPowerSystem.load();
    return replacement ? *replacement : linuxPowerSystem;
}

void setPowerSystemForTesting(PowerSystem* replacement) { testPowerSystem = replacement; }

// Class 3 with level 0 gives 3 << 13 = 0x6000; class 2 with level 4 gives 0x4004.
int makeIoPriority(int ioClass, int level) { return (ioClass << ioPriorityClassShift) | level; }

CapabilitySets getThreadCapabilities()
{
    // Process id 0 means the calling thread. Version 3 of the interface uses two data elements of
    // 32 bits per set.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        KIV_THROW_LAST_SYS_ERROR("capget");
    auto join = [](uint32_t low, uint32_t high) { return uint64_t{low} | (uint64_t{high} << 32); };
    // Element 0 holds capabilities 0 to 31, element 1 the rest: capability 40 is bit 8 of data[1].
    return {join(data[0].effective, data[1].effective), join(data[0].permitted, data[1].permitted),
            join(data[0].inheritable, data[1].inheritable)};
}

// Replaces all three sets at once, so to change one, start from getThreadCapabilities and pass the
// others back unchanged. functionText becomes the text of the error.
void setThreadCapabilities(const CapabilitySets& sets, std::string_view functionText)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    data[0] = {static_cast<uint32_t>(sets.effective), static_cast<uint32_t>(sets.permitted), static_cast<uint32_t>(sets.inheritable)};
    data[1] = {static_cast<uint32_t>(sets.effective >> 32), static_cast<uint32_t>(sets.permitted >> 32),
               static_cast<uint32_t>(sets.inheritable >> 32)};
    if (::syscall(SYS_capset, &header, data) != 0)
        KIV_THROW_LAST_SYS_ERROR(functionText);
}
}
