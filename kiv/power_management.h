// Privileges, standby prevention and background priority. activatePrivilege makes sure the calling
// thread holds a capability in its effective set (throws SysError naming the privilege when it is not
// held). ProcessPriorityScope keeps the system from sleeping while a comparison or synchronisation
// runs (a logind "sleep" inhibitor lock) and, when asked, moves every thread of the process to the
// idle I/O class and the lowest CPU priority; it puts back what it changed when it ends. Its
// constructor throws FileError only for the priority change; a missing logind or system bus is
// logged to the extra log as information (not an error of the run) and the run goes on.
//
//   activatePrivilege(L"SeBackupPrivilege")   => CAP_DAC_READ_SEARCH
//   activatePrivilege(L"CAP_SYS_NICE")        => CAP_SYS_NICE
//   activatePrivilege(L"SeShutdownPrivilege") => nothing needed (logind decides on shutdown and sleep)
#pragma once

#include <memory>
#include <string>

namespace kiv
{
// Accepts capability names ("CAP_FOWNER") and the privilege names the file-access code uses
// (SeBackupPrivilege, SeRestorePrivilege, SeSecurityPrivilege, SeShutdownPrivilege). Capabilities
// belong to the calling thread; threads started afterwards inherit them.
void activatePrivilege(const std::wstring& privilegeName);

// Construct and destroy on the same thread.
class ProcessPriorityScope
{
public:
    explicit ProcessPriorityScope(bool backgroundWanted);
    ~ProcessPriorityScope();

    ProcessPriorityScope(const ProcessPriorityScope&) = delete;
    ProcessPriorityScope& operator=(const ProcessPriorityScope&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};
}
