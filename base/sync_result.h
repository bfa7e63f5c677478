// The outcome of a run, as the logs, the e-mail notification and the configuration history name it.
#pragma once

#include <cstdint>

namespace mrq
{
enum class SyncResult : int32_t
{
    finishedSuccess = 0, // "Success"
    finishedWarning,     // "Warning"
    finishedError,       // "Error"
    aborted,             // "Stopped"
};
}
