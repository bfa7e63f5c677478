// The mounted volume that holds a local path: the local device is one device per volume, rooted at
// the volume's mount point. The mount points come from /proc/self/mountinfo, read once and read again
// whenever the kernel reports a change of the mount table; paths are matched by whole components,
// without following links (as phrase resolution does). Nothing here fails: a mount table that cannot
// be read leaves "/" as the only mount point.
//
//   "/mnt/usb/a/b", mounts {"/", "/mnt/usb"} => root "/mnt/usb", relative path "a/b"
//   "/mnt/usb",     mounts {"/", "/mnt/usb"} => root "/mnt/usb", relative path ""
//   "/mnt/usbx/a",  mounts {"/", "/mnt/usb"} => root "/", relative path "mnt/usbx/a"
#pragma once

#include "kiv/file_path.h"
#include "kiv/path_string.h"

#include <vector>

namespace mrq
{
// components: a path below "/" as parsePathComponents gives it; any other root is returned unchanged.
kiv::PathComponents splitAtMountPoint(const kiv::PathComponents& components, const std::vector<kiv::PathString>& mountPoints);

// The mount points of this process, current as of the last change the kernel reported. Any thread.
std::vector<kiv::PathString> getMountPoints();
}
