#include "kiv/power_management.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/power_system.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cerrno>
#include <linux/capability.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kiv
{
namespace
{
struct CapabilityName
{
    const char* name;
    int number;
};

constexpr CapabilityName capabilityNames[] = {
    {"CAP_CHOWN", CAP_CHOWN}, {"CAP_DAC_OVERRIDE", CAP_DAC_OVERRIDE}, {"CAP_DAC_READ_SEARCH", CAP_DAC_READ_SEARCH},
    {"CAP_FOWNER", CAP_FOWNER}, {"CAP_FSETID", CAP_FSETID}, {"CAP_KILL", CAP_KILL}, {"CAP_SETGID", CAP_SETGID},
    {"CAP_SETUID", CAP_SETUID}, {"CAP_SETPCAP", CAP_SETPCAP}, {"CAP_LINUX_IMMUTABLE", CAP_LINUX_IMMUTABLE},
    {"CAP_NET_BIND_SERVICE", CAP_NET_BIND_SERVICE}, {"CAP_NET_ADMIN", CAP_NET_ADMIN}, {"CAP_NET_RAW", CAP_NET_RAW},
    {"CAP_IPC_LOCK", CAP_IPC_LOCK}, {"CAP_IPC_OWNER", CAP_IPC_OWNER}, {"CAP_SYS_CHROOT", CAP_SYS_CHROOT},
    {"CAP_SYS_PTRACE", CAP_SYS_PTRACE}, {"CAP_SYS_ADMIN", CAP_SYS_ADMIN}, {"CAP_SYS_BOOT", CAP_SYS_BOOT},
    {"CAP_SYS_NICE", CAP_SYS_NICE}, {"CAP_SYS_RESOURCE", CAP_SYS_RESOURCE}, {"CAP_SYS_TIME", CAP_SYS_TIME},
    {"CAP_MKNOD", CAP_MKNOD}, {"CAP_LEASE", CAP_LEASE}, {"CAP_SETFCAP", CAP_SETFCAP},
};

// The privileges of the file-access code, as the capabilities that grant the same on Linux.
uint64_t capabilitiesOfPrivilege(const std::string& name, bool& known)
{
    auto bit = [](int number) { return uint64_t{1} << number; };
    known = true;
    if (name == "SeBackupPrivilege") // read any file, traverse any folder
        return bit(CAP_DAC_READ_SEARCH);
    if (name == "SeRestorePrivilege") // write any file, set owner and attributes
        return bit(CAP_DAC_OVERRIDE) | bit(CAP_CHOWN) | bit(CAP_FOWNER);
    if (name == "SeSecurityPrivilege") // change the ACLs of files owned by others
        return bit(CAP_FOWNER);
    if (name == "SeShutdownPrivilege") // logind and its policy decide on shutdown and sleep
        return 0;
    for (const CapabilityName& cap : capabilityNames)
        if (name == cap.name)
            return bit(cap.number);
    known = false;
    return 0;
}

const wchar_t* const sleepMessage = L"Unable to suspend system sleep mode.";
const wchar_t* const priorityMessage = L"Cannot change process I/O priorities.";
}

void activatePrivilege(const std::wstring& privilegeName)
{
    const std::string name = utfConvert<std::string>(privilegeName);
    bool known = false;
    const uint64_t wanted = capabilitiesOfPrivilege(name, known);
    if (!known)
        throw SysError(describeSystemError("cap_from_name(" + name + ")", EINVAL));
    if (wanted == 0)
        return;

    impl::CapabilitySets sets = impl::getThreadCapabilities();
    if ((sets.effective & wanted) == wanted)
        return; // enabling an enabled privilege again changes nothing
    if ((sets.permitted & wanted) != wanted)
        throw SysError(describeSystemError("capset(" + name + ")", EPERM)); // not held
    sets.effective |= wanted;
    impl::setThreadCapabilities(sets, "capset(" + name + ")");
}

struct ProcessPriorityScope::State
{
    explicit State(impl::PowerSystem& system) : sys(system) {}

    impl::PowerSystem& sys;
    int inhibitorFd = -1;

    struct ThreadChange
    {
        pid_t tid;
        std::optional<int> previousIoPriority; // set when this scope changed it
        std::optional<int> previousNice;
    };
    // Every thread that existed when the scope began.
    bool backgroundModeSet = false;
    std::vector<ThreadChange> changes;
    // What threads started during the scope inherited from the scope's thread is put back to the
    // scope thread's previous values.
    int ownerPreviousIoPriority = 0;
    std::optional<int> ownerPreviousNice;

    void enterBackgroundMode();
    void leaveBackgroundMode();
};

void ProcessPriorityScope::State::enterBackgroundMode()
{
    const int idle = impl::makeIoPriority(impl::IO_CLASS_IDLE, 0);
    const pid_t owner = ::gettid();
    if (const std::optional<int> prio = sys.getIoPriority(owner))
        ownerPreviousIoPriority = *prio;

    try
    {
        for (const pid_t tid : sys.listThreads())
        {
            ThreadChange change{tid, std::nullopt, std::nullopt};
            if (const std::optional<int> prio = sys.getIoPriority(tid); prio && *prio != idle)
            {
                if (sys.setIoPriority(tid, idle))
                    change.previousIoPriority = *prio;
            }
            // A nice value is raised only where it can be lowered again afterwards: unprivileged
            // processes may never lower it by default.
            if (const std::optional<int> nice = sys.getNiceValue(tid);
                nice && *nice < impl::LOWEST_PRIORITY_NICE && sys.mayLowerNiceTo(*nice))
            {
                if (sys.setNiceValue(tid, impl::LOWEST_PRIORITY_NICE))
                    change.previousNice = *nice;
                if (tid == owner)
                    ownerPreviousNice = change.previousNice;
            }
            changes.push_back(change);
        }
    }
    catch (const SysError&)
    {
        leaveBackgroundMode(); // put back what changed before the failure; its own failures are logged
        throw;
    }
    backgroundModeSet = true;
}

// Puts back only what still holds the value this scope set: a change made by someone else meanwhile
// stays.
void ProcessPriorityScope::State::leaveBackgroundMode()
{
    const int idle = impl::makeIoPriority(impl::IO_CLASS_IDLE, 0);
    std::wstring failures;
    auto attempt = [&](auto&& action) {
        try
        {
            action();
        }
        catch (const SysError& e)
        {
            if (failures.empty())
                failures = e.toString();
        }
    };

    std::vector<pid_t> threads;
    attempt([&] { threads = sys.listThreads(); });
    for (const ThreadChange& change : changes)
        if (std::find(threads.begin(), threads.end(), change.tid) == threads.end())
            threads.push_back(change.tid); // listing failed: at least the changed ones

    for (const pid_t tid : threads)
    {
        const auto it = std::find_if(changes.begin(), changes.end(), [&](const ThreadChange& c) { return c.tid == tid; });
        const bool recorded = it != changes.end();
        const std::optional<int> wantedIo = recorded ? it->previousIoPriority : std::optional<int>(ownerPreviousIoPriority);
        const std::optional<int> wantedNice = recorded ? it->previousNice : ownerPreviousNice;

        attempt([&] {
            if (wantedIo && sys.getIoPriority(tid) == idle)
                sys.setIoPriority(tid, *wantedIo);
        });
        attempt([&] {
            if (wantedNice && sys.getNiceValue(tid) == impl::LOWEST_PRIORITY_NICE && sys.mayLowerNiceTo(*wantedNice))
                sys.setNiceValue(tid, *wantedNice);
        });
    }
    changes.clear();
    backgroundModeSet = false;

    if (!failures.empty())
        logExtraError(translate(priorityMessage) + L"\n\n" + failures);
}

ProcessPriorityScope::ProcessPriorityScope(bool backgroundWanted) : state_(std::make_unique<State>(impl::getPowerSystem()))
{
    impl::PowerSystem& sys = state_->sys;
    try
    {
        state_->inhibitorFd = sys.takeInhibitorLock("sleep", "Mirrorwright", "Comparison or synchronisation in progress");
    }
    catch (const SysError& e)
    {
        // No logind or no system bus (containers, minimal systems): the run goes on without the lock,
        // and its result does not suffer for a courtesy the system cannot grant.
        logExtraInfo(translate(sleepMessage) + L"\n\n" + e.toString());
    }

    if (backgroundWanted)
        try
        {
            state_->enterBackgroundMode();
        }
        catch (const SysError& e)
        {
            if (state_->inhibitorFd >= 0)
                sys.releaseInhibitorLock(state_->inhibitorFd);
            throw FileError(translate(priorityMessage), e.toString());
        }
}

ProcessPriorityScope::~ProcessPriorityScope()
{
    if (state_->backgroundModeSet)
        state_->leaveBackgroundMode();
    if (state_->inhibitorFd >= 0)
        state_->sys.releaseInhibitorLock(state_->inhibitorFd);
}
}
