// The mount table of this process's mount namespace as /proc/self/mountinfo gives it: each mount's
// id and where it is mounted, the fields' octal escapes decoded. The kernel flags an open
// /proc/self/mountinfo with POLLPRI after every change of the table since that descriptor's last
// poll. Errors: SysError from reading the file; a line that cannot be read is skipped.
//
//   "36 35 98:0 /mnt1 /mnt/my\040disk rw - ext3 /dev/root rw" => {36, "/mnt/my disk"}
#pragma once

#include "kiv/path_string.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiv
{
struct MountTableEntry
{
    uint64_t mountId = 0;
    PathString mountPoint;

    bool operator==(const MountTableEntry&) const = default;
};

// The kernel writes space, tab, line feed and backslash in names as \ooo.
PathString decodeMountInfoField(std::string_view field);

std::vector<MountTableEntry> parseMountTable(std::string_view mountInfo);

std::vector<MountTableEntry> readMountTable(); // throw SysError
}
