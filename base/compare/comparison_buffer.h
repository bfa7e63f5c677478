// One comparison run from the resolved folder pairs to the result trees: every distinct (folder,
// filter, link handling) is scanned once, in parallel per device; then each pair's tree is built from
// the buffered scans and its items categorised by the pair's variant (time and size, content, size),
// content pairs first and together, the result in configuration order. A base folder whose check
// failed gives an empty tree whose filter excludes everything; ignored read failures become inactive
// conflicts. Everything reports through the run's ProcessCallback on the calling thread; what it
// throws (a cancel) leaves execute.
//
//   a pair's right folder check failed => neither side scanned, the tree empty, its filter "*"
//   a folder failing the hard filter   => kept inactive when a passing item is below it, else removed
#pragma once

#include "base/compare/folder_merge.h"
#include "base/compare/folder_scan.h"
#include "base/compare/folder_status.h"
#include "base/folder_pair_cfg.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace mrq
{
struct ResolvedFolderPair
{
    AbstractPath folderPathLeft;
    AbstractPath folderPathRight;
};

using ComparisonWorkload = std::vector<std::pair<ResolvedFolderPair, FolderPairCfg>>;

class ComparisonBuffer
{
public:
    ComparisonBuffer(int fileTimeTolerance, const FolderStatus& folderStatus, const DeviceParallelOps& deviceParallelOps, ProcessCallback& callback) :
        fileTimeTolerance_(fileTimeTolerance), folderStatus_(folderStatus), deviceParallelOps_(deviceParallelOps), callback_(callback)
    {
    }

    FolderComparison execute(const ComparisonWorkload& workload);

    // The tree of one pair; toCompare gets its items on both sides without a read error.
    std::shared_ptr<BaseFolderPair> buildFolderPairTree(const ResolvedFolderPair& folderPair, const FolderPairCfg& cfg, ItemsToCompare& toCompare);

    std::shared_ptr<BaseFolderPair> compareByTimeAndSize(const ResolvedFolderPair& folderPair, const FolderPairCfg& cfg);
    std::shared_ptr<BaseFolderPair> compareBySize(const ResolvedFolderPair& folderPair, const FolderPairCfg& cfg);
    // All content pairs of a run together: their files share the reading threads.
    std::vector<std::shared_ptr<BaseFolderPair>> compareByContent(const std::vector<std::pair<ResolvedFolderPair, FolderPairCfg>>& workload);

private:
    FolderAvailability getAvailability(const AbstractPath& folderPath) const;

    const int fileTimeTolerance_;
    const FolderStatus& folderStatus_;
    const DeviceParallelOps deviceParallelOps_;
    FolderScanResults scanBuffer_;
    std::map<FolderScanKey, int> pendingTrees_; // the trees yet to be built from each scan, per side
    ProcessCallback& callback_;
};

// The content check of a link pair on the calling thread: links on devices of different kinds
// differ unread; a read error is asked about and, ignored, makes the link a conflict.
void categoriseLinkByContent(SymlinkPair& link, PhaseCallback& callback);
}
