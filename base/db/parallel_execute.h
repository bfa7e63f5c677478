// Runs many small tasks, each about one item on some device, with one bounded thread group per device:
// devices side by side, each with at most its configured number of tasks at once. The calling thread
// meanwhile serves the tasks' prompts, messages, status and progress through the relay until all are
// done. Tasks report their file errors through the relay themselves; the caller's cancel, or a task's
// unexpected exception, leaves massParallelExecute only after every worker has been stopped and joined.
//
//   no work items                    => returns at once, the callback is not called
//   device without a configured count => one thread
//   thread group                     => "<name> <display path of the device's root>"
#pragma once

#include "afs/abstract.h"
#include "base/db/async_callback.h"
#include "base/device_parallel_ops.h"

#include <functional>
#include <utility>
#include <vector>

namespace mrq
{
struct ParallelContext
{
    const AbstractPath& itemPath;
    AsyncCallback& acb;
};

using ParallelWorkItem = std::pair<AbstractPath, std::function<void(ParallelContext& ctx)>>;

void massParallelExecute(const std::vector<ParallelWorkItem>& workload, const DeviceParallelOps& deviceParallelOps,
                         const PathString& threadGroupName, PhaseCallback& callback);
}
