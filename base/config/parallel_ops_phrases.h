// The parallel-operation counts of the settings by folder path phrase: the phrase is made a device
// through the device factory, then the count is read or stored by device (base/device_parallel_ops.h),
// so phrases naming one storage share an entry. Failures: the kiv::FileError of a phrase that names no
// usable device.
//
//   set("/data/a", 4), get("/data/b")   => 4 (one local device)
//   set("mtp:Phone", 2) without MTP     => FileError "... is not available in this build."
#pragma once

#include "base/device_parallel_ops.h"

namespace mrq
{
size_t getDeviceParallelOpsForPhrase(const DeviceParallelOps& deviceParallelOps, const PathString& folderPathPhrase);
void setDeviceParallelOpsForPhrase(DeviceParallelOps& deviceParallelOps, const PathString& folderPathPhrase, size_t parallelOps);
}
