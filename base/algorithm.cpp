/*
 * Marks which items of a compared folder tree take part and which way each one goes, writing the
 * results into the tree's own objects. applyFilters sets the active flags in two passes: the path
 * filter decides them afresh, then the filter on size and time may only clear them. Directions are
 * assigned per folder pair, either from the compare category alone or from the changes since the
 * last synchronization, whose stored states are loaded in one call for the pairs that need them.
 * Further helpers find out whether one folder lies inside another.
 */
#include "base/algorithm.h"

#include "base/db_directions.h"
#include "base/direction_rules.h"
#include "base/model_update.h"
#include "base/path_filter.h"
#include "base/sync_operation.h"
#include "base/type_clash.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_hash.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <unordered_set>

namespace mrq
{
//--------------------------------------------------------------------------------------------------
// filters

void applyPathFilterRecursive(ContainerObject& con, const PathFilter& filter, FilterStrategy strategy)
{
    // Without overwrite an inactive item is skipped, so the pass can switch items off but never on
    // again.
    auto applyToItem = [&](FileSystemObject& item)
    {
        if (strategy == FilterStrategy::overwrite || item.isActive())
            item.setActive(item.passFileFilter(filter));
    };
    for (FilePair* file : con.files())
        applyToItem(*file);
    for (SymlinkPair* link : con.symlinks())
        applyToItem(*link);

    for (FolderPair* folder : con.subfolders())
    {
        // Starts as true, so the tree below is visited unless the filter rules it out. A folder
        // can fail the filter itself and still hold items that pass.
        bool childItemMightMatch = true;
        const bool passed = folder->passDirFilter(filter, &childItemMightMatch);
        if (strategy == FilterStrategy::overwrite || folder->isActive())
            folder->setActive(passed);

        if (!childItemMightMatch)
            setActiveStatusRecursive(false, *folder); // nothing below can pass: no further filter calls
        else
            applyPathFilterRecursive(*folder, filter, strategy);
    }
}

// Only clears flags, so it has to run after an overwriting path filter pass, which would undo its
// result.
void applySoftFilter(ContainerObject& con, const SoftFilter& filter)
{
    // Size and time must both match on the same side. The side arrives as a type because its value
    // is needed as a template argument.
    auto filePasses = [&](const FilePair& file, auto side)
    {
        constexpr SelectSide s = decltype(side)::value;
        return filter.matchSize(file.getFileSize<s>()) && filter.matchTime(file.getLastWriteTime<s>());
    };
    using Left = std::integral_constant<SelectSide, SelectSide::left>;
    using Right = std::integral_constant<SelectSide, SelectSide::right>;

    for (FilePair* file : con.files())
        if (file->isActive())
        {
            // A file on one side is judged by that side; a file on both stays if either side
            // passes. With a minimum size of 100, one of 50 left and 200 right stays active.
            const bool passes = file->isEmpty<SelectSide::left>()  ? filePasses(*file, Right()) :
                                file->isEmpty<SelectSide::right>() ? filePasses(*file, Left()) :
                                                                     filePasses(*file, Left()) || filePasses(*file, Right());
            if (!passes)
                file->setActive(false);
        }

    for (SymlinkPair* link : con.symlinks())
        if (link->isActive())
        {
            const bool passLeft = filter.matchTime(link->getLastWriteTime<SelectSide::left>());
            const bool passRight = filter.matchTime(link->getLastWriteTime<SelectSide::right>());
            const bool passes = link->isEmpty<SelectSide::left>()  ? passRight :
                                link->isEmpty<SelectSide::right>() ? passLeft :
                                                                     passLeft || passRight;
            if (!passes)
                link->setActive(false);
        }

    // For a folder matchesFolder alone decides. Inactive folders are entered too, since items
    // inside them may still be active.
    for (FolderPair* folder : con.subfolders())
    {
        if (folder->isActive() && !filter.matchesFolder)
            folder->setActive(false);
        applySoftFilter(*folder, filter);
    }
}

void applyFilters(FolderComparison& folderCmp, const MainConfiguration& mainCfg)
{
    if (folderCmp.empty())
        return;

    const std::vector<const LocalPairConfig*> pairCfgs = listPairs(mainCfg);
    // Pairs and settings are matched by index alone, so both lists must have the same length and
    // order.
    KIV_CHECK_CONTRACT(folderCmp.size() == pairCfgs.size());

    for (size_t i = 0; i < folderCmp.size(); ++i)
    {
        BaseFolderPair& baseFolder = *folderCmp[i];
        const FilterConfig& localFilter = pairCfgs[i]->localFilter;

        const SoftFilter softFilter = combineSoftFilters(makeSoftFilter(mainCfg.globalFilter), makeSoftFilter(localFilter));
        const std::shared_ptr<const PathFilter> hardFilter = combineFilters(mainCfg.globalFilter.include, mainCfg.globalFilter.exclude,
                                                                            localFilter.include, localFilter.exclude);
        // Overwriting discards the flags of earlier runs, so a changed filter can bring items
        // back.
        applyPathFilterRecursive(baseFolder, *hardFilter, FilterStrategy::overwrite);
        if (!softFilter.isNull())
            applySoftFilter(baseFolder, softFilter);
    }
}

// A folder passes the flag on to everything below it; a file or link changes only itself.
void setActiveStatus(bool active, FileSystemObject& item)
{
    visitFSObject(item, [&](FolderPair& folder)
    {
        folder.setActive(active);
        setActiveStatusRecursive(active, folder);
    }, [&](FilePair& file) { file.setActive(active); }, [&](SymlinkPair& link) { link.setActive(active); });
}

namespace
{
// relPath leads from the outer folder to the inner one and is empty when both are the same folder.
struct Nesting
{
    bool aIsOuter;
    PathString relPath;
};

// Compares whole path components, so /data/foo is not taken for the parent of /data/foobar, and
// ignores letter case. For /data and /Data/Photos/2020, A is the outer folder and relPath is
// Photos/2020, in the spelling of the longer path.
std::optional<Nesting> findNesting(const AbstractPath& pathA, const AbstractPath& pathB)
{
    if (AbstractFileSystem::isNullDevice(pathA) || AbstractFileSystem::isNullDevice(pathB) ||
        AbstractFileSystem::compareDevice(pathA.afsDevice.ref(), pathB.afsDevice.ref()) != std::weak_ordering::equivalent)
        return std::nullopt;

    const std::vector<PathString> partsA = kiv::splitString(pathA.afsPath.value.view(), kiv::FILE_NAME_SEPARATOR, true);
    const std::vector<PathString> partsB = kiv::splitString(pathB.afsPath.value.view(), kiv::FILE_NAME_SEPARATOR, true);

    const bool aIsOuter = partsA.size() <= partsB.size();
    const std::vector<PathString>& shorter = aIsOuter ? partsA : partsB;
    const std::vector<PathString>& longer = aIsOuter ? partsB : partsA;
    for (size_t i = 0; i < shorter.size(); ++i)
        if (!kiv::equalNoCase(shorter[i], longer[i]))
            return std::nullopt;

    PathString relPath;
    for (size_t i = shorter.size(); i < longer.size(); ++i)
        relPath = kiv::appendPath(relPath, longer[i]);
    return Nesting{aIsOuter, relPath};
}
}

std::optional<PathNesting> findPathNesting(const AbstractPath& pathA, const AbstractPath& pathB)
{
    if (std::optional<Nesting> nesting = findNesting(pathA, pathB))
        return PathNesting{nesting->aIsOuter ? pathA : pathB, nesting->relPath};
    return std::nullopt;
}

// Only the outer folder's filter is asked, because it decides whether the outer folder's contents
// include the inner one.
std::optional<PathNesting> findUnfilteredPathNesting(const AbstractPath& pathA, const PathFilter& filterA,
                                                     const AbstractPath& pathB, const PathFilter& filterB)
{
    const std::optional<Nesting> nesting = findNesting(pathA, pathB);
    if (!nesting)
        return std::nullopt;
    const PathNesting result{nesting->aIsOuter ? pathA : pathB, nesting->relPath};
    // The same folder on both sides is reported whatever the filters say.
    if (nesting->relPath.empty())
        return result;

    const PathFilter& outerFilter = nesting->aIsOuter ? filterA : filterB;
    bool childItemMightMatch = true;
    // The filter call has to stay on the left: it may clear childItemMightMatch, which the right
    // operand then reads. Nesting is ruled out only if the folder fails and nothing below it can
    // match.
    if (outerFilter.passDirFilter(kiv::getUpperCase(nesting->relPath), &childItemMightMatch) || childItemMightMatch)
        return result;
    return std::nullopt;
}

//--------------------------------------------------------------------------------------------------
// sync directions

bool allElementsEqual(const ContainerObject& con)
{
    // Active flags play no part: an inactive item that differs still makes the result false. An
    // empty container counts as equal.
    auto isEqual = [](const FileSystemObject& item) { return item.getCategory() == CompareCategory::equal; };
    for (FilePair* file : con.files())
        if (!isEqual(*file))
            return false;
    for (SymlinkPair* link : con.symlinks())
        if (!isEqual(*link))
            return false;
    for (FolderPair* folder : con.subfolders())
        if (!isEqual(*folder) || !allElementsEqual(*folder))
            return false;
    return true;
}

namespace
{
// One walk over a tree with a fixed set of directions. Where the category does not tell which side
// changed, the item becomes a conflict unless both "newer" directions agree.
class ByDiffPass
{
public:
    explicit ByDiffPass(const DirectionByDiff& dirs) :
        dirs_(dirs),
        txtNames_(getDirectionConflictText(L"The items have different names, but it's unknown which side was renamed.")),
        txtContent_(getDirectionConflictText(L"The items have different content, but it's unknown which side has changed."))
    {
    }

    void recurse(ContainerObject& con) const
    {
        // A leftover direction takes precedence over the file's category; links have no such
        // check.
        for (FilePair* file : con.files())
            if (const std::optional<SyncDirection> leftover = getLeftoverDirection(*file))
                file->setSyncDir(*leftover);
            else
                processItem(*file);
        for (SymlinkPair* link : con.symlinks())
            processItem(*link);
        for (FolderPair* folder : con.subfolders())
            processFolder(*folder);
    }

private:
    // Both sides agree on a direction when the two "newer" directions are the same.
    void setIfUnambiguous(FileSystemObject& item, const Utf8String& conflictText) const
    {
        // If both directions point right, it does not matter which side changed and the item goes
        // right; if they differ, it becomes a conflict.
        if (dirs_.leftNewer == dirs_.rightNewer)
            item.setSyncDir(dirs_.rightNewer);
        else
            item.setSyncDirConflict(conflictText);
    }

    void processItem(FileSystemObject& item) const
    {
        switch (item.getCategory())
        {
            case CompareCategory::equal:
                break;
            case CompareCategory::differentNames:
                setIfUnambiguous(item, txtNames_);
                break;
            case CompareCategory::leftOnly:
                item.setSyncDir(dirs_.leftOnly);
                break;
            case CompareCategory::rightOnly:
                item.setSyncDir(dirs_.rightOnly);
                break;
            case CompareCategory::leftNewer:
                item.setSyncDir(dirs_.leftNewer);
                break;
            case CompareCategory::rightNewer:
                item.setSyncDir(dirs_.rightNewer);
                break;
            case CompareCategory::invalidDate:
                setIfUnambiguous(item, item.getCategoryNote());
                break;
            case CompareCategory::differentContent:
                setIfUnambiguous(item, txtContent_);
                break;
            // Stays a conflict even when both "newer" directions agree.
            case CompareCategory::conflict:
                item.setSyncDirConflict(item.getCategoryNote());
                break;
        }
    }

    void processFolder(FolderPair& folder) const
    {
        // The leftover direction covers the whole subtree, so the walk ends here and nothing below
        // is judged by category.
        if (const std::optional<SyncDirection> leftover = getLeftoverDirection(folder))
            return setSyncDirectionRec(*leftover, folder);

        const CompareCategory category = folder.getCategory();
        switch (category)
        {
            case CompareCategory::differentNames:
                setIfUnambiguous(folder, txtNames_);
                break;
            case CompareCategory::leftOnly:
                folder.setSyncDir(dirs_.leftOnly);
                break;
            case CompareCategory::rightOnly:
                folder.setSyncDir(dirs_.rightOnly);
                break;
            case CompareCategory::conflict:
                folder.setSyncDirConflict(folder.getCategoryNote());
                break;
            // The folder itself gets no direction here, but its contents are still walked below.
            default:
                break;
        }
        recurse(folder);
    }

    const DirectionByDiff dirs_;
    const Utf8String txtNames_;
    const Utf8String txtContent_;
};

// An item on the left only may be new there or deleted on the right; with no last state to tell,
// it is treated as created. The values are positional and must follow the field order of
// DirectionByDiff.
DirectionByDiff getDefaultByDiff(const DirectionByChange& dirs)
{
    return {dirs.left.created, dirs.right.created, dirs.left.updated, dirs.right.updated};
}
}

void SetSyncDirectionByDiff::execute(BaseFolderPair& baseFolder, const DirectionByDiff& dirs)
{
    ByDiffPass(dirs).recurse(baseFolder);
}

FolderPairDirections extractDirectionConfigs(FolderComparison& folderCmp, const MainConfiguration& mainCfg)
{
    FolderPairDirections output;
    if (folderCmp.empty())
        return output;

    const std::vector<const LocalPairConfig*> pairCfgs = listPairs(mainCfg);
    KIV_CHECK_CONTRACT(folderCmp.size() == pairCfgs.size());

    for (size_t i = 0; i < folderCmp.size(); ++i)
    {
        const LocalPairConfig& cfg = *pairCfgs[i];
        // A pair's own settings replace the main directions entirely. The output holds plain
        // pointers to the pairs, which must outlive it.
        output.emplace_back(folderCmp[i].get(), cfg.localSyncSettings ? cfg.localSyncSettings->directions : mainCfg.syncSettings.directions);
    }
    return output;
}

void determineSyncDirections(const FolderPairDirections& directCfgs, const DeviceParallelOps& deviceParallelOps,
                             PhaseCallback& callback, const LastSyncStateLoader& loadLastSyncState)
{
    if (directCfgs.empty())
        return;

    std::unordered_set<const BaseFolderPair*> allEqualPairs;
    std::vector<const BaseFolderPair*> dbLoadList;
    for (const auto& [baseFolder, dirs] : directCfgs)
        if (std::holds_alternative<DirectionByChange>(dirs))
        {
            if (allElementsEqual(*baseFolder))
                allEqualPairs.insert(baseFolder); // nothing to decide: no database load, no warning
            else
                dbLoadList.push_back(baseFolder);
        }

    // Stays empty if loading throws; pairs that go by change then fall back to default directions.
    LastSyncStates lastSyncStates;

    auto assignDirections = [&]
    {
        for (const auto& [baseFolder, dirs] : directCfgs)
        {
            if (allEqualPairs.contains(baseFolder))
                continue;

            // With one side missing, default-constructed directions are used in place of the
            // configured ones.
            if (AbstractFileSystem::isNullDevice(baseFolder->getFolderPath<SelectSide::left>()) ||
                AbstractFileSystem::isNullDevice(baseFolder->getFolderPath<SelectSide::right>()))
                SetSyncDirectionByDiff::execute(*baseFolder, DirectionByDiff{});
            else if (const DirectionByDiff* byDiff = std::get_if<DirectionByDiff>(&dirs))
                SetSyncDirectionByDiff::execute(*baseFolder, *byDiff);
            else
            {
                const DirectionByChange& byChange = std::get<DirectionByChange>(dirs);
                auto it = lastSyncStates.find(baseFolder);
                // A pair absent from the map and one with a null state are treated alike.
                if (it != lastSyncStates.end() && it->second)
                {
                    // These two steps can alter the tree, so they have to come before the
                    // directions are set on it.
                    detectMovedFiles(*baseFolder, *it->second);
                    baseFolder->removeEmptyItems();
                    SetSyncDirViaChanges::execute(*baseFolder, *it->second, byChange);
                }
                else
                {
                    std::wstring msg = kiv::translate(L"Database file is not available: Setting default directions for synchronization.");
                    if (directCfgs.size() > 1)
                        msg += L" [" + getFolderPairDisplayText(baseFolder->getFolderPath<SelectSide::left>(),
                                                                baseFolder->getFolderPath<SelectSide::right>()) + L"]";
                    try
                    {
                        callback.logMessage(msg, PhaseCallback::MsgType::warning);
                    }
                    catch (...) {} // a cancel here must not leave the pair without directions

                    SetSyncDirectionByDiff::execute(*baseFolder, getDefaultByDiff(byChange));
                }
            }
            // Runs after every branch, so no direction assigned above can replace what it sets.
            setTypeClashConflicts(*baseFolder);
        }
    };

    try
    {
        if (!dbLoadList.empty())
            lastSyncStates = loadLastSyncState(dbLoadList, deviceParallelOps, callback);

        callback.updateStatus(kiv::translate(L"Calculating sync directions..."));
        callback.requestUiUpdate(true);
    }
    catch (...)
    {
        try
        {
            // Directions are still assigned after a cancel or a failed load, using the states if
            // they had already arrived.
            assignDirections();
        }
        catch (...) {} // the first exception is the one that continues
        // The inner handler has ended by now, so this rethrows the exception caught by the outer
        // one.
        throw;
    }
    // Placed outside the try block, so that an exception from here goes straight to the caller
    // instead of starting a second assignment.
    assignDirections();
}
}
