// The one entry of a comparison: resolves and checks the base folders, validates the folder input,
// takes the directory locks when asked, scans and categorises every folder pair and sets the sync
// directions (loading the last synchronous state where the directions depend on it). The result holds
// one tree per configuration, in its order; it is empty only without pairs or after running out of
// memory ("Out of memory." as a fatal error). All reporting goes through the callback on the calling
// thread; file errors are answered there and never leave; what the callback throws (its cancel) does.
//
//   pairs with both and with one folder set  => fatal error "A folder input field is empty." + the list
//   only pairs with one folder set           => a warning in the log, the comparison goes on
#pragma once

#include "base/compare/lock_holder.h"
#include "base/file_hierarchy.h"
#include "base/folder_pair_cfg.h"

#include <memory>
#include <vector>

namespace mrq
{
FolderComparison runComparison(WarningDialogs& warnings, int fileTimeTolerance, const RequestPasswordFun& requestPassword,
                               bool runWithBackgroundPriority, bool createDirLocks, std::unique_ptr<LockHolder>& dirLocks,
                               const std::vector<FolderPairCfg>& cfgList, const DeviceParallelOps& deviceParallelOps, ProcessCallback& callback);
}
