// The Linux calls beneath standby prevention, background priority and privileges, behind one small
// interface so that tests can record and fail them: logind's inhibitor locks over the system bus,
// per-thread I/O priority (ioprio) and nice value, and the calling thread's capabilities. Failures
// throw SysError with the failed call; a thread that ended meanwhile is no failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kiv::impl
{
class PowerSystem
{
public:
    virtual ~PowerSystem() = default;

    // Takes a logind inhibitor lock ("block" mode) for what (e.g. "sleep"); the lock lasts while the
    // returned descriptor is open.
    virtual int takeInhibitorLock(const std::string& what, const std::string& who, const std::string& why) = 0;
    virtual void releaseInhibitorLock(int fd) noexcept = 0;

    // The threads of this process.
    virtual std::vector<pid_t> listThreads() = 0;
    // Nothing or false: the thread has ended.
    virtual std::optional<int> getIoPriority(pid_t tid) = 0;
    virtual bool setIoPriority(pid_t tid, int ioPriority) = 0;
    virtual std::optional<int> getNiceValue(pid_t tid) = 0;
    virtual bool setNiceValue(pid_t tid, int nice) = 0;
    // Whether this process may lower a nice value to the given one again (CAP_SYS_NICE or RLIMIT_NICE).
    virtual bool mayLowerNiceTo(int nice) = 0;
};

// The system's own implementation, or the one a test installed.
PowerSystem& getPowerSystem();
// Installs a replacement (null restores the system's); the caller keeps it alive while installed.
void setPowerSystemForTesting(PowerSystem* replacement);

// I/O priority values as ioprio_get/ioprio_set use them.
int makeIoPriority(int ioClass, int level);
inline constexpr int IO_CLASS_NONE = 0;
inline constexpr int IO_CLASS_BEST_EFFORT = 2;
inline constexpr int IO_CLASS_IDLE = 3;
inline constexpr int LOWEST_PRIORITY_NICE = 19;

// Capability sets of the calling thread, one bit per capability number.
struct CapabilitySets
{
    uint64_t effective = 0;
    uint64_t permitted = 0;
    uint64_t inheritable = 0;
};
CapabilitySets getThreadCapabilities();       // throws SysError (capget)
void setThreadCapabilities(const CapabilitySets& sets, std::string_view functionText); // throws SysError
}
