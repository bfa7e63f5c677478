// The summary of one run that the log writers receive: when it started, how it ended, the jobs that
// took part, the figures processed and expected, and how long it took. A plain value record.
#pragma once

#include "base/process_callback.h"
#include "base/sync_result.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace mrq
{
struct ProcessSummary
{
    std::chrono::system_clock::time_point startTime;
    SyncResult result = SyncResult::finishedSuccess;
    std::vector<std::wstring> jobNames; // one per configuration that took part; may be empty
    ProgressStats statsProcessed;
    ProgressStats statsTotal{-1, -1}; // negative: not known
    int64_t totalTimeMs = 0;
};
}
