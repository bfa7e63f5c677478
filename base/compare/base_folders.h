// The base folders of all folder pairs: every path phrase resolved to an AbstractPath on a worker
// (macros, volume names and network paths can take long, so the calling thread shows the phrase it
// waits for), then checked in parallel. Folders that could not be checked are one retry/ignore
// question (a retry resolves every phrase again); missing folders and folders given in two letter
// cases are one warning each. Everything reports through the callback on the calling thread; what it
// throws (a cancel) leaves the call with the resolver left to end on its own.
//
//   resolution under 25 ms        => no "Normalizing folder paths..." status
//   an empty phrase               => the null path, never checked, named in no message
#pragma once

#include "base/compare/comparison_buffer.h"
#include "base/compare/folder_status.h"
#include "base/folder_pair_cfg.h"

#include <vector>

namespace mrq
{
struct ResolvedBaseFolders
{
    std::vector<ResolvedFolderPair> resolvedPairs; // one per configuration, in its order
    FolderStatus baseFolderStatus;
};

ResolvedBaseFolders initializeBaseFolders(const std::vector<FolderPairCfg>& cfgList, const DeviceParallelOps& deviceParallelOps,
                                          const RequestPasswordFun& requestPassword, WarningDialogs& warnings, PhaseCallback& callback);
}
