/*
 * Brings a comparison tree in line with changes made to the items behind it, and sets flags or
 * directions over whole subtrees. The removal and sync operations of files and links first update
 * their own attributes and then hand over to the shared base steps, which store both names, call
 * notifyChange and finally onItemNameChanged. For folders that last call recomputes the cached
 * relative paths of the subtree when the name no longer fits them. The bulk setters at the end
 * walk a container with one visitor for each kind of item.
 */
#include "base/model_update.h"

#include <utility>

namespace mrq
{
template <SelectSide side>
void FileSystemObject::setItemName(const PathString& itemName)
{
    // Both names are copied because setStoredNames replaces them together. The copies also allow
    // itemName to refer to one of this item's own names, as it may when called from
    // markNameAndStateSynced: it is read before anything is overwritten.
    PathString left = getStoredItemName<SelectSide::left>();
    PathString right = getStoredItemName<SelectSide::right>();
    selectParam<side>(left, right) = itemName;
    setStoredNames(std::move(left), std::move(right));
    // The names must be stored by now, since onItemNameChanged reads them to decide whether paths
    // are outdated.
    notifyChange();
    onItemNameChanged(side);
}

template <SelectSide side>
void FileSystemObject::removeSide()
{
    // The other side decides between two outcomes. If it is empty too, the pair ends up with no
    // name, direction or conflict; otherwise the other name is kept and the planned direction
    // stays.
    if (isEmpty<getOtherSide<side>>())
    {
        // gone on both sides: nothing left to do for it
        syncDir_ = SyncDirection::none;
        setSyncDirConflictText(Utf8String());
        setStoredNames(PathString(), PathString());
    }
    else if constexpr (side == SelectSide::left)
        setStoredNames(PathString(), getStoredItemName<SelectSide::right>());
    else
        setStoredNames(getStoredItemName<SelectSide::left>(), PathString());
    notifyChange();
    onItemNameChanged(side);
}

void FolderPair::onItemNameChanged(SelectSide side)
{
    // With no name on either side there is no path to build.
    if (isEmpty())
        return;
    const bool left = side == SelectSide::left;
    const PathString& relPath = left ? getContainerRelPath<SelectSide::left>() : getContainerRelPath<SelectSide::right>();
    const PathString& name = left ? getItemName<SelectSide::left>() : getItemName<SelectSide::right>();
    // Returns early if the cached path already ends in the name as a whole component. For path
    // "a/bc", the name "bc" matches, while "c" does not because a "b" precedes it. The length
    // comparison comes first because for a top-level folder, where path and name are equally long,
    // the index would wrap below zero.
    if (relPath.ends_with(name.view()) &&
        (relPath.length() == name.length() || relPath[relPath.length() - name.length() - 1] == kiv::FILE_NAME_SEPARATOR))
        return;

    // The side's own name did not change what the other side shows: a one-sided folder spells its
    // missing side with the present one's name, so both paths are recomputed.
    struct Refresh
    {
        static void run(FolderPair& folder)
        {
            // The folder goes before its subfolders, because their paths start with its own.
            folder.refreshRelativePaths(folder.FileSystemObject::parent(), folder);
            for (FolderPair* sub : folder.subfolders())
                run(*sub);
        }
    };
    Refresh::run(*this);
}

template <SelectSide side>
void FilePair::removeSide()
{
    // The link to a move partner is dropped only when the pair vanishes completely. While the
    // other side still exists, it is kept.
    if (FileSystemObject::isEmpty<getOtherSide<side>>())
        unlinkMovePartner();
    selectParam<side>(left_, right_) = {};
    selectParam<side>(followedLeft_, followedRight_) = false;
    // With one side gone, an earlier content result no longer describes anything.
    contentResult_ = ContentResult::notCompared;
    // Comes last, so the attributes are already cleared when the base step sends its notification.
    FileSystemObject::removeSide<side>();
}

template <SelectSide side>
void SymlinkPair::removeSide()
{
    selectParam<side>(modTimeLeft_, modTimeRight_) = 0;
    contentResult_ = ContentResult::notCompared;
    FileSystemObject::removeSide<side>();
}

// Works from the children up to the container itself. Items are emptied, not taken out of the
// lists, so the loops and pointers to the pairs stay usable.
template <SelectSide side>
void ContainerObject::removeSideRecursively()
{
    for (FilePair* file : fileList_)
        file->removeSide<side>();
    for (SymlinkPair* link : linkList_)
        link->removeSide<side>();
    for (FolderPair* folder : folderList_)
        folder->removeSideRecursively<side>();

    // A container that is not a FolderPair has no name or attributes of its own here; for it the
    // work ends with the children.
    if (auto folder = dynamic_cast<FolderPair*>(this))
    {
        selectParam<side>(folder->attributesLeft_, folder->attributesRight_).isFollowedSymlink = false;
        folder->FileSystemObject::removeSide<side>();
    }
}

template <SelectSide sideTrg>
void FileSystemObject::markNameAndStateSynced()
{
    // The target takes over the source's spelling: source "Photo.JPG" and target "photo.jpg", or
    // no target yet, give "Photo.JPG" on both sides. If the source name is empty, the target keeps
    // its own name.
    const PathString& nameSrc = getStoredItemName<getOtherSide<sideTrg>>();
    setItemName<sideTrg>(nameSrc.empty() ? getStoredItemName<sideTrg>() : nameSrc);
    setStoredCategoryNote(Utf8String());
    setSyncDir(SyncDirection::none);
}

// Records a finished copy. Both sides share one file size but keep their own time, print and
// symlink flag. Mind the argument order: for each of these the target's value comes before the
// source's, and swapped arguments of the same type would compile silently.
template <SelectSide sideTrg>
void FilePair::markSyncedTo(uint64_t fileSize, int64_t modTimeTrg, int64_t modTimeSrc, uint64_t filePrintTrg,
                            uint64_t filePrintSrc, bool isFollowedSymlinkTrg, bool isFollowedSymlinkSrc)
{
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    // After the copy the pair is complete in itself, so it must not remain tied to a partner as
    // half of a move.
    unlinkMovePartner();

    selectParam<sideTrg>(left_, right_) = {modTimeTrg, fileSize, filePrintTrg};
    selectParam<sideTrg>(followedLeft_, followedRight_) = isFollowedSymlinkTrg;
    selectParam<sideSrc>(left_, right_) = {modTimeSrc, fileSize, filePrintSrc};
    selectParam<sideSrc>(followedLeft_, followedRight_) = isFollowedSymlinkSrc;

    contentResult_ = ContentResult::equal;
    markNameAndStateSynced<sideTrg>();
}

template <SelectSide sideTrg>
void SymlinkPair::markSyncedTo(int64_t modTimeTrg, int64_t modTimeSrc)
{
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    selectParam<sideTrg>(modTimeLeft_, modTimeRight_) = modTimeTrg;
    selectParam<sideSrc>(modTimeLeft_, modTimeRight_) = modTimeSrc;

    contentResult_ = ContentResult::equal;
    markNameAndStateSynced<sideTrg>();
}

// Covers this folder alone; its children keep their state and have to be marked one by one.
template <SelectSide sideTrg>
void FolderPair::markSyncedTo(bool isFollowedSymlinkTrg, bool isFollowedSymlinkSrc)
{
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    selectParam<sideTrg>(attributesLeft_, attributesRight_).isFollowedSymlink = isFollowedSymlinkTrg;
    selectParam<sideSrc>(attributesLeft_, attributesRight_).isFollowedSymlink = isFollowedSymlinkSrc;

    markNameAndStateSynced<sideTrg>();
}

// The template bodies live in this source file, so other source files can link only against the
// instantiations listed here. A new member template used elsewhere needs a line for each side.
template void FileSystemObject::setItemName<SelectSide::left>(const PathString&);
template void FileSystemObject::setItemName<SelectSide::right>(const PathString&);
template void FileSystemObject::removeSide<SelectSide::left>();
template void FileSystemObject::removeSide<SelectSide::right>();
template void FilePair::removeSide<SelectSide::left>();
template void FilePair::removeSide<SelectSide::right>();
template void SymlinkPair::removeSide<SelectSide::left>();
template void SymlinkPair::removeSide<SelectSide::right>();
template void ContainerObject::removeSideRecursively<SelectSide::left>();
template void ContainerObject::removeSideRecursively<SelectSide::right>();
template void FilePair::markSyncedTo<SelectSide::left>(uint64_t, int64_t, int64_t, uint64_t, uint64_t, bool, bool);
template void FilePair::markSyncedTo<SelectSide::right>(uint64_t, int64_t, int64_t, uint64_t, uint64_t, bool, bool);
template void SymlinkPair::markSyncedTo<SelectSide::left>(int64_t, int64_t);
template void SymlinkPair::markSyncedTo<SelectSide::right>(int64_t, int64_t);
template void FolderPair::markSyncedTo<SelectSide::left>(bool, bool);
template void FolderPair::markSyncedTo<SelectSide::right>(bool, bool);

//--------------------------------------------------------------------------------------------------

void setActiveStatusRecursive(bool active, ContainerObject& con)
{
    visitContainerRecursively(con, [&](FolderPair& folder) { folder.setActive(active); },
                              [&](FilePair& file) { file.setActive(active); },
                              [&](SymlinkPair& link) { link.setActive(active); });
}

namespace
{
// Both ends of the range count, and a range with timeFrom above timeTo matches nothing. A pair
// present on both sides matches if either time fits: for the range 100 to 200, a right time of 250
// and a left time of 150 make it active.
template <class Item>
bool changedWithin(const Item& item, int64_t timeFrom, int64_t timeTo)
{
    auto inRange = [&](int64_t t) { return timeFrom <= t && t <= timeTo; };
    if (item.template isEmpty<SelectSide::left>())
        return inRange(item.template getLastWriteTime<SelectSide::right>());
    if (item.template isEmpty<SelectSide::right>())
        return inRange(item.template getLastWriteTime<SelectSide::left>());
    return inRange(item.template getLastWriteTime<SelectSide::right>()) || inRange(item.template getLastWriteTime<SelectSide::left>());
}
}

void setActiveByTimeRange(ContainerObject& con, int64_t timeFrom, int64_t timeTo)
{
    visitContainerRecursively(con, [&](FolderPair& folder) { folder.setActive(false); },
                              [&](FilePair& file) { file.setActive(changedWithin(file, timeFrom, timeTo)); },
                              [&](SymlinkPair& link) { link.setActive(changedWithin(link, timeFrom, timeTo)); });
}

void setSyncDirectionRecursive(SyncDirection dir, ContainerObject& con)
{
    // Taking the base class lets one lambda serve files, links and folders alike. Equal items are
    // skipped and keep whatever direction they have.
    auto set = [&](FileSystemObject& item)
    {
        if (item.getCategory() != CompareCategory::equal)
            item.setSyncDir(dir);
    };
    visitContainerRecursively(con, set, set, set);
}

void setConflictRecursive(const Utf8String& conflictText, ContainerObject& con)
{
    auto set = [&](FileSystemObject& item)
    {
        if (item.getCategory() != CompareCategory::equal)
            item.setSyncDirConflict(conflictText);
    };
    visitContainerRecursively(con, set, set, set);
}
}
