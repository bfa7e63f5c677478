// Opening several job files as one configuration: each file's job-wide settings are pushed down into
// its own folder pairs, then the settings most pairs share are lifted back into the job-wide part.
// readMergedConfig raises the FileError of the first file that cannot be read, and one for a file that
// is no job file; the merge itself reports nothing.
//
//   one pair per file, different settings (1 : 1)   => the first file's settings are job-wide
//   global include "*.txt", pair include "*"        => the pair's include "*.txt"
//   global minimum 1 MB, pair minimum 10 KB          => 1 MB, kept in MB
#pragma once

#include "base/config/job_config.h"

#include <vector>

namespace mrq
{
// ".mwr_gui" and ".mwr_batch" (any letter case) decide the expected type; batch-only settings are dropped.
ConfigReadResult<MwrGuiConfig> readMergedConfig(const std::vector<PathString>& filePaths); // throw FileError

MwrGuiConfig mergeMainConfigurations(const std::vector<MwrGuiConfig>& configs);

// The filter a pair carries in the merged configuration: the stricter of each limit, the global
// include where the pair's filters nothing, both excludes.
FilterConfig mergeFilterConfig(const FilterConfig& globalFilter, const FilterConfig& localFilter);

// Both folder phrases name no device.
bool isEmptyFolderPair(const LocalPairConfig& pair);
}
