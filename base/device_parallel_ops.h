// How many file operations may run at once on each storage device: a map keyed by device, so that two
// separately created device objects for the same storage share one entry. Nothing here fails; the
// forms by path phrase are the configuration's (base/config/parallel_ops_phrases.h).
//
//   set(map, dev, 1)  => the entry is removed; get(map, dev) => 1
//   set(null device)  => no change
#pragma once

#include "afs/abstract.h"

#include <cstddef>
#include <map>

namespace mrq
{
using DeviceParallelOps = std::map<AfsDevice, size_t, DeviceLess>;

// The stored count; 1 without an entry or for a stored 0.
size_t getDeviceParallelOps(const DeviceParallelOps& deviceParallelOps, const AfsDevice& afsDevice);
// A count below 2 removes the entry; the null device never gets one.
void setDeviceParallelOps(DeviceParallelOps& deviceParallelOps, const AfsDevice& afsDevice, size_t parallelOps);
}
