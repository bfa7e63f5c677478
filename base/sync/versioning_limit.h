// Pruning versioning folders at the end of a run: versions (recognised only by the two time-stamp
// forms of their names or of their folder) older than the age limit or beyond the count limit are
// removed, then every empty folder below the versioning folder, bottom-up; the versioning folder
// itself stays. Foreign files, versions of the Replace style and items that could not be read stay,
// with their folders. Reading and removing run per device in parallel; errors go to the callback as
// retry or ignore; only its cancel leaves early.
//
//   maxAgeDays 1 => kept: stamped from yesterday 00:00:00 local time on
//   maxAgeDays 30, minVersionCount 5, three old versions => all kept
//   maxVersionCount 2, five versions => the three oldest removed
//   versioning folder missing        => skipped      its check fails => one "Cannot find the following folders:" question
#pragma once

#include "afs/abstract.h"
#include "base/device_parallel_ops.h"
#include "base/process_callback.h"

#include <ctime>
#include <optional>
#include <set>

namespace mrq
{
struct VersioningLimitFolder
{
    AbstractPath versioningFolder;
    int maxAgeDays = 0;
    int minVersionCount = 0;
    int maxVersionCount = 0;
};
// minVersionCount counts only with an age limit.
bool operator<(const VersioningLimitFolder& lhs, const VersioningLimitFolder& rhs);

// The time of a version's name: "<name> YYYY-MM-DD HHMMSS<ext>" where <ext> repeats the extension of
// <name>; none when the name is no version. The stamp's blanks match any run of white space, also none,
// within its 18 characters.
//   "a.txt 2026-03-01 093015.txt" => the local time      "a.txt 2026-03-01 093015.doc" => none
//   "a.txt2026-03-01  093015.txt" => the same time, a version of "a.txt"
std::optional<time_t> parseVersionedFileName(const PathString& fileName, PathString* originalName = nullptr);
// A folder name that is exactly a time stamp, its blank matching as above.
//   "2026-03-01 093015", "2026-03-01093015", "2026-03-01\t093015" => a time stamp
std::optional<time_t> parseTimeStampFolderName(const PathString& folderName);

// now: the current time (tests); ages count from its last local midnight.
void applyVersioningLimit(const std::set<VersioningLimitFolder>& folderLimits, const DeviceParallelOps& deviceParallelOps,
                          PhaseCallback& callback, std::optional<time_t> now = std::nullopt);
}
