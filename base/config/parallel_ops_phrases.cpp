/*
 * Resolves a folder phrase with createAbstractPath and passes just its afsDevice to the
 * device-keyed getter or setter, so the path below the device has no effect.
 */
#include "base/config/parallel_ops_phrases.h"

#include "afs/device_factory.h"

namespace mrq
{
size_t getDeviceParallelOpsForPhrase(const DeviceParallelOps& deviceParallelOps, const PathString& folderPathPhrase)
{
    return getDeviceParallelOps(deviceParallelOps, createAbstractPath(folderPathPhrase).afsDevice);
}

void setDeviceParallelOpsForPhrase(DeviceParallelOps& deviceParallelOps, const PathString& folderPathPhrase, size_t parallelOps)
{
    setDeviceParallelOps(deviceParallelOps, createAbstractPath(folderPathPhrase).afsDevice, parallelOps);
}
}
