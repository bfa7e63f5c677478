// The flat comparison settings of each folder pair, derived from a configuration: the pair's local
// comparison and direction settings where present, else the main ones; the global and the local
// filter combined (an item must pass both); the program's own database and lock files always
// excluded. Depends on the current local time through the soft filter's time span; nothing fails.
//
//   global "*" / "", local "*" / ""   => everything but "*.mwr_db" and "*.mwr_lock"
//   global max 1 GB, local max 10 MB  => 10 MB
#pragma once

#include "base/folder_pair_cfg.h"

#include <ctime>
#include <optional>
#include <vector>

namespace mrq
{
// The first pair first, then the additional pairs. now: the current time (tests), else the clock's.
std::vector<FolderPairCfg> makeFolderPairCompareConfigs(const MainConfiguration& mainCfg, std::optional<time_t> now = std::nullopt);
}
