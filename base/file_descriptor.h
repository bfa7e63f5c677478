// One version of a file: its path and the attributes it had when it was listed. The same path with
// other attributes is another version.
#pragma once

#include "afs/abstract.h"
#include "base/file_hierarchy.h"

#include <tuple>

namespace mrq
{
struct FileDescriptor
{
    AbstractPath path;
    FileAttributes attr;
};

inline bool operator<(const FileDescriptor& lhs, const FileDescriptor& rhs)
{
    if (lhs.path < rhs.path)
        return true;
    if (rhs.path < lhs.path)
        return false;
    return std::tie(lhs.attr.modTime, lhs.attr.fileSize, lhs.attr.filePrint, lhs.attr.isFollowedSymlink) <
           std::tie(rhs.attr.modTime, rhs.attr.fileSize, rhs.attr.filePrint, rhs.attr.isFollowedSymlink);
}
}
