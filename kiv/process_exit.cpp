#include "kiv/process_exit.h"

#include <unistd.h>

namespace kiv
{
void terminateProcess(uint32_t exitCode)
{
    // _exit is exit_group: every thread ends at once and nothing of the C or C++ runtime runs.
    ::_exit(static_cast<int>(exitCode & 0xFF));
}
}
