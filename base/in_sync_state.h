// The last synchronous state of a folder pair as the direction pass reads it: per folder, the items
// both sides had after the last successful synchronisation, keyed by item name in Unicode normal
// form C (letter case counts). The database loader fills it; the direction pass receives the loader
// as a function, so the comparison can run with or without a database.
#pragma once

#include "base/device_parallel_ops.h"
#include "base/process_callback.h"
#include "base/structures.h"
#include "kiv/path_string.h"
#include "kiv/string_hash.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mrq
{
class BaseFolderPair;

struct InSyncFile
{
    int64_t modTimeLeft = 0;   // seconds since 1970 UTC
    uint64_t filePrintLeft = 0; // 0: none
    int64_t modTimeRight = 0;
    uint64_t filePrintRight = 0;
    CompareVariant cmpVar = CompareVariant::timeAndSize; // the variant of the last synchronisation
    uint64_t fileSize = 0;                               // one size for both sides

    bool operator==(const InSyncFile&) const = default;
};

struct InSyncSymlink
{
    int64_t modTimeLeft = 0;
    int64_t modTimeRight = 0;
    CompareVariant cmpVar = CompareVariant::timeAndSize;

    bool operator==(const InSyncSymlink&) const = default;
};

struct InSyncFolder
{
    template <class T>
    using ByName = std::unordered_map<PathString, T, kiv::StringHash, kiv::StringEqual>;

    ByName<InSyncFolder> folders;
    ByName<InSyncFile> files;
    ByName<InSyncSymlink> symlinks;

    bool operator==(const InSyncFolder&) const = default;
};

using LastSyncStates = std::unordered_map<const BaseFolderPair*, std::shared_ptr<const InSyncFolder>>;

// Loads the states of the given pairs; a pair without a usable database is missing from the result
// (the loader reports its failure itself). May throw the callback's cancel exception.
using LastSyncStateLoader = std::function<LastSyncStates(const std::vector<const BaseFolderPair*>& baseFolders,
                                                         const DeviceParallelOps& deviceParallelOps,
                                                         PhaseCallback& callback)>;
}
