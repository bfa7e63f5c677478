// Passes over a comparison result: the hard and soft filters that set the active flags, the nesting
// checks of folder pairs, and the sync-direction assignment by category or, through the last
// synchronous state, by change. Contract checks guard the pairing of trees with configuration
// entries; the direction pass leaves every pair with directions even when the database load fails or
// the user cancels (the exception then continues after the directions are set).
//
//   findPathNesting(/data, /data/sub)  => outer /data, relative path "sub"
//   findPathNesting(/data, /data)      => outer: the first path, relative path ""
#pragma once

#include "base/direction_map.h"
#include "base/file_hierarchy.h"
#include "base/in_sync_state.h"
#include "base/process_callback.h"
#include "base/soft_filter.h"
#include "base/structures.h"

#include <optional>
#include <utility>
#include <vector>

namespace mrq
{
//--------------------------------------------------------------------------------------------------
// filters

enum class FilterStrategy
{
    overwrite, // every item's active flag becomes the filter's answer
    narrow,    // only active items are tested: the flag only goes from active to inactive
};

// The configuration's filters on every tree: one tree per folder pair, first pair first.
void applyFilters(FolderComparison& folderCmp, const MainConfiguration& mainCfg);

void applyPathFilterRecursive(ContainerObject& con, const PathFilter& filter, FilterStrategy strategy);

// Deactivates the active items that fail; never activates anything.
void applySoftFilter(ContainerObject& con, const SoftFilter& filter);

// The item and, for a folder, everything below it.
void setActiveStatus(bool active, FileSystemObject& item);

struct PathNesting
{
    AbstractPath outerPath;
    PathString relPath; // of the inner folder below the outer one; empty for the same folder
};

// Folders on the same (non-null) device whose components agree without letter case.
std::optional<PathNesting> findPathNesting(const AbstractPath& pathA, const AbstractPath& pathB);

// A nesting that counts only when the outer folder's filter does not exclude the inner folder.
std::optional<PathNesting> findUnfilteredPathNesting(const AbstractPath& pathA, const PathFilter& filterA,
                                                     const AbstractPath& pathB, const PathFilter& filterB);

//--------------------------------------------------------------------------------------------------
// sync directions

// Each tree with its pair's local directions, else the main ones.
FolderPairDirections extractDirectionConfigs(FolderComparison& folderCmp, const MainConfiguration& mainCfg);

// Ends each pair with the conflicts of items of different types whose directions would collide on a
// name (type_clash.h).
void determineSyncDirections(const FolderPairDirections& directCfgs, const DeviceParallelOps& deviceParallelOps,
                             PhaseCallback& callback, const LastSyncStateLoader& loadLastSyncState);

// The per-category pass over one tree.
class SetSyncDirectionByDiff
{
public:
    static void execute(BaseFolderPair& baseFolder, const DirectionByDiff& dirs);
};

// Every item below the container has category equal.
bool allElementsEqual(const ContainerObject& con);

}
