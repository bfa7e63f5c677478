// The parallel scan of a comparison's base folders: one worker thread per device, each reading all of
// its device's folders in one traversal with as many concurrent tasks as the device allows (a folder's
// items are filtered and recorded on the task that read it where the device allows it), while the
// calling thread answers the workers' error questions one at a time and reports a status line and the
// running item count at a fixed interval. Read errors never end the scan: the user's answer retries
// the read or records the ignored failure. What the two handlers throw (a cancel) stops and joins
// every worker and leaves the scan; so does an unexpected exception of a worker, on the calling thread.
//
//   no keys                         => no thread, status ("", 0) once, empty result
//   keys on 3 devices               => threads "Compare[1/3] <root>" .. "Compare[3/3] <root>"
//   a folder 102 levels deep        => item error "Cannot read directory %x.\n\nEndless recursion."
#pragma once

#include "afs/abstract.h"
#include "base/compare/scan_memory.h"
#include "base/compare/scanned_items.h"
#include "base/device_parallel_ops.h"
#include "base/file_hierarchy.h"
#include "base/path_filter.h"
#include "base/process_callback.h"
#include "kiv/string_hash.h"

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mrq
{
// A subfolder's name in scan memory, like its entry (short names stay in the string itself).
using ScanString = std::basic_string<char, std::char_traits<char>, ScanAllocator<char>>;

struct ScannedFolder
{
    struct Subfolder;

    // Each exact name once: a name reported again replaced its entry.
    ScannedItems<FileAttributes> files;
    ScannedItems<LinkAttributes> symlinks;
    // Keyed by the exact name the device reports. Nodes stay put: a subfolder's listing fills its entry
    // while siblings are added.
    std::unordered_map<ScanString, Subfolder, kiv::StringHash, kiv::StringEqual, ScanAllocator<std::pair<const ScanString, Subfolder>>> folders;
};

struct ScannedFolder::Subfolder
{
    bool followedLink = false;
    ScannedFolder content;
};

// Relative path ('/'-separated; empty: the base folder) to the message of an ignored read failure.
using ReadErrorMap = std::unordered_map<PathString, Utf8String, kiv::StringHash, kiv::StringEqual>;

struct FolderScanKey
{
    AbstractPath folderPath;
    FilterRef filter; // never null
    SymlinkHandling symlinkHandling = SymlinkHandling::exclude;
};
// Folder path, then filter (kind, then the kind's own order), then link handling.
bool operator<(const FolderScanKey& lhs, const FolderScanKey& rhs);

struct FolderScanResult
{
    ScannedFolder content;
    ReadErrorMap folderReadErrors; // the first message of a path is kept
    ReadErrorMap itemReadErrors;
};

using FolderScanResults = std::map<FolderScanKey, FolderScanResult>;

using ScanErrorHandler = std::function<PhaseCallback::Response(const PhaseCallback::ErrorInfo& errorInfo)>;
using ScanStatusHandler = std::function<void(const std::wstring& statusLine, int itemsScanned)>;

// Both handlers run on the calling thread only.
FolderScanResults traverseFoldersParallel(const std::set<FolderScanKey>& keys, const DeviceParallelOps& deviceParallelOps,
                                          const ScanErrorHandler& onError, const ScanStatusHandler& onStatus,
                                          std::chrono::milliseconds callbackInterval);
}
