#include "base/device_parallel_ops.h"

#include "afs/device_factory.h"

namespace mrq
{
size_t getDeviceParallelOps(const DeviceParallelOps& deviceParallelOps, const AfsDevice& afsDevice)
{
    const auto it = deviceParallelOps.find(afsDevice);
    return it == deviceParallelOps.end() || it->second == 0 ? 1 : it->second;
}

void setDeviceParallelOps(DeviceParallelOps& deviceParallelOps, const AfsDevice& afsDevice, size_t parallelOps)
{
    if (afsDevice.ref().isNullDevice())
        return;
    if (parallelOps < 2)
        deviceParallelOps.erase(afsDevice);
    else
        deviceParallelOps.insert_or_assign(afsDevice, parallelOps);
}

size_t getDeviceParallelOpsForPhrase(const DeviceParallelOps& deviceParallelOps, const PathString& folderPathPhrase)
{
    return getDeviceParallelOps(deviceParallelOps, createAbstractPath(folderPathPhrase).afsDevice);
}

void setDeviceParallelOpsForPhrase(DeviceParallelOps& deviceParallelOps, const PathString& folderPathPhrase, size_t parallelOps)
{
    setDeviceParallelOps(deviceParallelOps, createAbstractPath(folderPathPhrase).afsDevice, parallelOps);
}
}
