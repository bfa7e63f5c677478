/*
 * Turns the text of the mount table into entries, one per readable line, and merges the entries by
 * device number into volumes. Labels are then read on separate threads, and all of them are
 * collected before the list is returned. The block device lookup and the label reading are passed
 * in as functions, so the merging itself touches no device. No state is kept between calls.
 */
#include "afs/volume_labels.h"

#include "kiv/mount_table.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"

#include <blkid/blkid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <system_error>

namespace mrq
{
namespace
{
using View = std::string_view;

std::vector<View> splitFields(View line)
{
    std::vector<View> fields;
    kiv::split(line, ' ', [&](View field) {
        if (!field.empty())
            fields.push_back(field);
    });
    return fields;
}

// Gives the number in the form stat reports in st_rdev, so the two can be compared: "8:17" becomes
// makedev(8, 17). "8:" and ":17" give none.
std::optional<uint64_t> parseDeviceId(View field)
{
    const size_t colon = field.find(':');
    if (colon == View::npos || colon == 0 || colon + 1 == field.size() || !kiv::isDigitString(field.substr(0, colon)) ||
        !kiv::isDigitString(field.substr(colon + 1)))
        return std::nullopt;
    return makedev(kiv::stringTo<unsigned>(field.substr(0, colon)), kiv::stringTo<unsigned>(field.substr(colon + 1)));
}

std::optional<MountEntry> parseMountLine(View line)
{
    const std::vector<View> fields = splitFields(line);
    // id, parent, major:minor, root, mount point, options, optional fields..., "-", type, source, ...
    const auto dash = std::find(fields.begin(), fields.end(), View("-"));
    // Six fixed fields come before the dash, type and source after it. Without optional fields the
    // dash has index 6; each optional field moves it on by one, so the later fields are counted
    // from the dash.
    if (dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3)
        return std::nullopt;
    const std::optional<uint64_t> deviceId = parseDeviceId(fields[2]);
    if (!deviceId)
        return std::nullopt;
    // Decoding has to follow the split: a \040 turned into a space earlier would cut the mount
    // point in two.
    return MountEntry{*deviceId, kiv::decodeMountInfoField(fields[3]), kiv::decodeMountInfoField(fields[4]), std::string(kiv::decodeMountInfoField(dash[1])),
                      kiv::decodeMountInfoField(dash[2])};
}

std::string readMountInfo()
{
    // If the file cannot be opened, the result is an empty string, which yields no entries.
    std::ifstream file("/proc/self/mountinfo", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<uint64_t> readBlockDevice(const PathString& source)
{
    struct stat info;
    // A source such as "server:/export" or "tmpfs" is dropped before stat could resolve it against
    // the working directory. stat follows symbolic links, so a link below /dev leads to the device
    // itself.
    if (source.empty() || source.front() != '/' || ::stat(source.c_str(), &info) != 0 || !S_ISBLK(info.st_mode))
        return std::nullopt;
    return info.st_rdev;
}

// The superblock itself needs read access to the device; without it (not root, not in group disk)
// the label comes from libblkid's cache of earlier probes, where there is one.
Utf8String readVolumeLabel(const PathString& devicePath)
{
    if (blkid_probe probe = blkid_new_probe_from_filename(devicePath.c_str()))
    {
        Utf8String label;
        blkid_probe_enable_superblocks(probe, 1);
        blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL);
        const char* value = nullptr;
        size_t length = 0;
        // The value belongs to the probe, so it is copied before the probe is freed. A probe that
        // opens but finds no label gives an empty one; the cache is not asked then.
        if (blkid_do_safeprobe(probe) == 0 && blkid_probe_lookup_value(probe, "LABEL", &value, &length) == 0 && value)
            label = Utf8String(value, std::char_traits<char>::length(value));
        blkid_free_probe(probe);
        return label;
    }

    Utf8String label;
    blkid_cache cache = nullptr;
    if (blkid_get_cache(&cache, nullptr) == 0)
    {
        if (char* value = blkid_get_tag_value(cache, "LABEL", devicePath.c_str()))
        {
            label = Utf8String(value);
            std::free(value);
        }
        blkid_put_cache(cache);
    }
    return label;
}

class SystemVolumes : public VolumeSource
{
public:
    std::vector<MountedVolume> getMountedVolumes() const override
    {
        return collectMountedVolumes(parseMountInfo(readMountInfo()), readBlockDevice, readVolumeLabel);
    }
};
}

std::vector<MountedVolume> collectMountedVolumes(const std::vector<MountEntry>& mounts, const BlockDeviceFunction& getBlockDevice,
                                                 const ReadLabelFunction& readLabel)
{
    struct Volume
    {
        MountedVolume volume;
        PathString devicePath; // empty: no label is read
    };
    std::vector<Volume> volumes;

    for (const MountEntry& entry : mounts)
    {
        const bool mayHaveLabel = !isNetworkFileSystem(entry.fsType) && !isOpticalFileSystem(entry.fsType);
        const std::optional<uint64_t> blockDevice = mayHaveLabel ? getBlockDevice(entry.source) : std::nullopt;
        // btrfs reports a device number of its own in the table: the block device names the volume
        const uint64_t volumeId = blockDevice ? *blockDevice : entry.deviceId;

        // Two btrfs mounts listed as 0:45 and 0:46, both with the source /dev/sdb1 (8:17), get the
        // number of 8:17 and become one volume.
        auto it = std::find_if(volumes.begin(), volumes.end(), [&](const Volume& v) { return v.volume.volumeId == volumeId; });
        if (it == volumes.end())
            it = volumes.insert(volumes.end(), Volume{{PathString(), Utf8String(), volumeId}, blockDevice ? entry.source : PathString()});
        // A bind mount of /photos leaves the path empty; a later entry with the root "/" fills it.
        if (it->volume.mountPath.empty() && entry.fsRoot == "/")
            it->volume.mountPath = entry.mountPoint;
    }

    // Every device at once, so that one slow device does not hold up the others.
    std::vector<std::pair<size_t, std::future<Utf8String>>> labels;
    for (size_t i = 0; i < volumes.size(); ++i)
        if (!volumes[i].devicePath.empty())
            try
            {
                // The task owns copies of the function and the path, so it refers to no local
                // variable.
                labels.emplace_back(i, kiv::runAsync([readLabel, devicePath = volumes[i].devicePath] { return readLabel(devicePath); }));
            }
            catch (const std::system_error&) // no thread to be had: ask here
            {
                volumes[i].volume.label = readLabel(volumes[i].devicePath);
            }
    // get() waits for the thread and passes on an exception thrown by readLabel.
    for (auto& [index, label] : labels)
        volumes[index].volume.label = label.get();

    std::vector<MountedVolume> result;
    result.reserve(volumes.size());
    for (Volume& v : volumes)
        result.push_back(std::move(v.volume));
    return result;
}

std::vector<MountEntry> parseMountInfo(std::string_view mountInfo)
{
    std::vector<MountEntry> entries;
    kiv::split(mountInfo, '\n', [&](View line) {
        if (std::optional<MountEntry> entry = parseMountLine(line))
            entries.push_back(std::move(*entry));
    });
    return entries;
}

bool isNetworkFileSystem(std::string_view fsType)
{
    // FUSE types carry the program's name after "fuse." (fuse.sshfs, fuse.rclone)
    if (fsType.starts_with("fuse."))
        fsType.remove_prefix(5);
    // Names must match exactly: "fuse.sshfs" is compared as "sshfs", while "fuseblk" lacks the
    // dot, stays whole and is not a network type.
    static constexpr View networkTypes[] = {"nfs",   "nfs4", "cifs",     "smb3",      "smbfs", "ncpfs", "afs",  "ceph", "glusterfs",
                                            "9p",    "sshfs", "davfs",   "davfs2",    "rclone", "s3fs", "lustre", "coda",
                                             "orangefs", "beegfs", "gpfs", "curlftpfs", "afpfs"};
    return std::find(std::begin(networkTypes), std::end(networkTypes), fsType) != std::end(networkTypes);
}

bool isOpticalFileSystem(std::string_view fsType)
{
    return fsType == "iso9660" || fsType == "udf";
}

const VolumeSource& getSystemVolumes()
{
    static const SystemVolumes volumes;
    return volumes;
}
}
