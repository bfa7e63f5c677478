/*
 * Reads and writes one device's limit so that a missing entry stands for 1 and the setter stores
 * higher counts only.
 */
#include "base/device_parallel_ops.h"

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
    // With 1 kept as no entry, equal settings give equal maps.
    if (parallelOps < 2)
        deviceParallelOps.erase(afsDevice);
    else
        deviceParallelOps.insert_or_assign(afsDevice, parallelOps);
}
}
