// Mounted volumes and their labels, the Linux layer behind [label] phrases: the mount table of
// /proc/self/mountinfo, labels read with libblkid. Network and optical file systems are never asked
// for a label. Nothing here fails: a mount table that cannot be read gives no volumes, a label that
// cannot be read gives none. The resolution code takes a VolumeSource, so tests can put their own
// volumes in place of the system's.
//
//   "36 28 8:17 / /media/me/My\040Disk rw - ext4 /dev/sdb1 rw" => mount point "/media/me/My Disk"
#pragma once

#include "kiv/path_string.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
using kiv::PathString;
using kiv::Utf8String;

// One volume, however often it is mounted.
struct MountedVolume
{
    PathString mountPath; // where the volume's root is mounted; empty when only parts of it are (bind mounts)
    Utf8String label;     // empty when the volume has none, or is a network or optical volume
    uint64_t volumeId = 0; // the device number; equal for every mount of one volume

    bool operator==(const MountedVolume&) const = default;
};

class VolumeSource
{
public:
    virtual ~VolumeSource() = default;
    // Every mounted volume once; may block until each device has answered.
    virtual std::vector<MountedVolume> getMountedVolumes() const = 0;
};

// The system's volumes: the mount table and libblkid, asked anew at every call.
const VolumeSource& getSystemVolumes();

// ---- the parts of the system layer

struct MountEntry
{
    uint64_t deviceId = 0; // major:minor of the mount table
    PathString fsRoot;     // the folder of the file system mounted here: "/" for its root
    PathString mountPoint;
    std::string fsType;
    PathString source;     // "/dev/sdb1", "server:/export", ...

    bool operator==(const MountEntry&) const = default;
};

// The lines of /proc/self/mountinfo; octal escapes (\040, \011, \012, \134) decoded. A line that
// cannot be read is skipped.
std::vector<MountEntry> parseMountInfo(std::string_view mountInfo);

// One entry per volume: mounts of one block device are one volume (its mount path the first mount of
// its root), other mounts one volume per device number. Labels come from readLabel, called in
// parallel, one thread per block device; network and optical file systems are never asked.
using BlockDeviceFunction = std::function<std::optional<uint64_t>(const PathString& source)>; // none: no block device
using ReadLabelFunction = std::function<Utf8String(const PathString& devicePath)>;
std::vector<MountedVolume> collectMountedVolumes(const std::vector<MountEntry>& mounts, const BlockDeviceFunction& getBlockDevice,
                                                 const ReadLabelFunction& readLabel);

// nfs, cifs, smb3, sshfs, ceph, ...: never asked for a label and never taken as a labelled volume.
bool isNetworkFileSystem(std::string_view fsType);
// iso9660, udf
bool isOpticalFileSystem(std::string_view fsType);
}
