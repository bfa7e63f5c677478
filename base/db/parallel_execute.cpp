/*
 * Groups the work items by device and starts one thread group for each device, whose tasks talk to
 * the calling thread through one shared AsyncCallback. The calling thread stays in the pump until
 * the last group has reported done, so the PhaseCallback is handed to the pump alone. Each task
 * registers its thread for as long as it runs, and an exception other than the stop request goes
 * to the relay instead of leaving the task.
 */
#include "base/db/parallel_execute.h"

#include "kiv/thread.h"
#include "kiv/utf.h"

#include <atomic>
#include <map>
#include <memory>

namespace mrq
{
namespace
{
// Also when the task is left by the stop request, whose unwinding must not be disturbed.
struct ActiveThreadRegistration
{
    ActiveThreadRegistration(AsyncCallback& acb, size_t priority) : acb_(acb) { acb_.addActiveThread(priority); }
    ~ActiveThreadRegistration()
    {
        try
        {
            acb_.removeActiveThread();
        }
        catch (...)
        {
        }
    }
    ActiveThreadRegistration(const ActiveThreadRegistration&) = delete;
    ActiveThreadRegistration& operator=(const ActiveThreadRegistration&) = delete;

    AsyncCallback& acb_;
};
}

void massParallelExecute(const std::vector<ParallelWorkItem>& workload, const DeviceParallelOps& deviceParallelOps,
                         const PathString& threadGroupName, PhaseCallback& callback)
{
    // Holds pointers into workload, which the tasks capture too; workload must stay unchanged
    // until the groups are destroyed at the end of this function.
    std::map<AfsDevice, std::vector<const ParallelWorkItem*>, DeviceLess> perDevice;
    for (const ParallelWorkItem& item : workload)
        perDevice[item.first.afsDevice].push_back(&item);
    if (perDevice.empty())
        return;

    AsyncCallback acb;
    // Starts at the full number of devices. Counted up inside the loop, it could fall back to 0
    // after a quick first device and end the pump while later devices have not started.
    std::atomic<size_t> activeDeviceCount(perDevice.size());
    // Destroyed before the relay: stops and joins every worker, also when the pump is left by an exception.
    std::vector<std::unique_ptr<kiv::ThreadGroup<std::function<void()>>>> deviceGroups;

    size_t statusPriority = 0;
    for (const auto& [device, items] : perDevice)
    {
        const std::wstring rootDisplayPath = AFS::getDisplayPath(AbstractPath(device, AfsPath()));
        auto& group = deviceGroups.emplace_back(std::make_unique<kiv::ThreadGroup<std::function<void()>>>(
            getDeviceParallelOps(deviceParallelOps, device), threadGroupName + " " + PathString(kiv::utfConvert<std::string>(rootDisplayPath))));

        for (const ParallelWorkItem* item : items)
            group->run([&acb, priority = statusPriority, item]
            {
                const ActiveThreadRegistration registration(acb, priority);
                try
                {
                    ParallelContext context{item->first, acb};
                    item->second(context);
                }
                catch (const kiv::ThreadStopRequest&)
                {
                    throw;
                }
                catch (...) // a back end's SysError, a contract check: must not end the process on this thread
                {
                    acb.reportTaskFailure(std::current_exception());
                }
            });

        group->notifyWhenDone([&acb, &activeDeviceCount]
        {
            // The atomic decrement yields 0 for exactly one group, so the end is announced once.
            if (--activeDeviceCount == 0)
                acb.notifyAllDone();
        });
        ++statusPriority;
    }

    acb.pumpUntilDone(std::chrono::milliseconds(25), callback);
}
}
