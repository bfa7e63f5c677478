// The direction settings of each folder pair, looked up by the operations on selected items to give
// an item that they changed on one side the direction its folder pair configures for that change.
// A folder pair listed twice keeps its last settings; a pair that is not listed gives no direction,
// and the item then keeps the one it has.
//
//   by difference, deleted on the left  => the rightOnly direction      renamed on the left => leftNewer's
//   by change,     deleted on the left  => left.deleted                 renamed on the left => left.updated
#pragma once

#include "base/file_hierarchy.h"
#include "base/structures.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mrq
{
// Each base folder pair with its effective direction settings, as extractDirectionConfigs makes them.
using FolderPairDirections = std::vector<std::pair<BaseFolderPair*, SyncDirectionConfig>>;

class DirectionMap
{
public:
    explicit DirectionMap(const FolderPairDirections& directCfgs)
    {
        for (const auto& [baseFolder, cfg] : directCfgs)
            map_.insert_or_assign(baseFolder, cfg);
    }

    // The item is gone on that side and still exists on the other.
    template <SelectSide side>
    std::optional<SyncDirection> afterDeletion(const FileSystemObject& item) const
    {
        return lookUp(item, [](const DirectionByDiff& diff) { return side == SelectSide::left ? diff.rightOnly : diff.leftOnly; },
                      [](const DirectionByChange& changes) { return selectParam<side>(changes.left, changes.right).deleted; });
    }

    // The item changed on that side while the other stayed as it was.
    template <SelectSide side>
    std::optional<SyncDirection> afterUpdate(const FileSystemObject& item) const
    {
        return lookUp(item, [](const DirectionByDiff& diff) { return side == SelectSide::left ? diff.leftNewer : diff.rightNewer; },
                      [](const DirectionByChange& changes) { return selectParam<side>(changes.left, changes.right).updated; });
    }

private:
    template <class ByDiff, class ByChange>
    std::optional<SyncDirection> lookUp(const FileSystemObject& item, ByDiff byDiff, ByChange byChange) const
    {
        const auto it = map_.find(&item.base());
        if (it == map_.end())
            return std::nullopt;
        if (const DirectionByDiff* diff = std::get_if<DirectionByDiff>(&it->second))
            return byDiff(*diff);
        return byChange(std::get<DirectionByChange>(it->second));
    }

    std::unordered_map<const BaseFolderPair*, SyncDirectionConfig> map_;
};
}
