// The comparison tree: one BaseFolderPair per folder pair, holding FolderPair, FilePair and
// SymlinkPair items; every item is a pair whose name is empty on a side where the item is missing.
// Categories and sync operations are derived on request from the names, the stored comparison
// outcome, the active flag, the direction and the conflict text; folders cache their operation, and
// every change of an item calls notifyChange so the folders above drop their cache. The model reports
// no user-facing errors: an out-of-range direction or content result is a contract violation.
// A base folder pair owns the memory of all items below it, handed out in creation order, so that each
// folder's items lie side by side; its lists hold plain pointers. An item that removeEmptyItems takes
// out of the tree is kept, marked removed, until its base goes: an ItemRef to it then reads as gone.
//
//   addFile("a", .., "a", ..)          => both names share one buffer
//   addFileLeftOnly("a", ..)           => getItemName<right>() == "a", getRelativePath<right>() == parent/a
//   names "a" / "A", content equal     => category differentNames
#pragma once

#include "afs/abstract.h"
#include "base/structures.h"
#include "kiv/path_string.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
class PathFilter;
using kiv::Utf8String;

enum class SelectSide
{
    left,
    right
};

template <SelectSide side>
constexpr SelectSide getOtherSide = side == SelectSide::left ? SelectSide::right : SelectSide::left;

template <SelectSide side, class T>
constexpr T& selectParam(T& left, T& right)
{
    if constexpr (side == SelectSide::left)
        return left;
    else
        return right;
}

enum class CompareCategory : int32_t
{
    equal = 0,
    differentNames,
    leftOnly,
    rightOnly,
    leftNewer,
    rightNewer,
    invalidDate,
    differentContent,
    conflict,
};

enum class ContentResult : uint8_t
{
    notCompared = 0,
    equal,
    leftNewer,
    rightNewer,
    invalidDate, // the times could not decide; the note says why
    different,
    conflict, // set with a note by markCategoryConflict
};

enum class FolderAvailability : int32_t
{
    available = 0,
    missing,
    checkFailed,
};

enum class SyncOperation : int32_t
{
    createNewLeft = 0,
    createNewRight,
    deleteLeft,
    deleteRight,
    overwriteLeft,
    overwriteRight,
    moveLeftFrom, // the file at its old place on the left: its left side goes away
    moveLeftTo,   // the file at its new place on the left: its left side is created there
    moveRightFrom,
    moveRightTo,
    renameLeft,
    renameRight,
    doNothing,
    equal,
    unresolvedConflict,
};

struct FileAttributes
{
    int64_t modTime = 0; // seconds since 1970-01-01 UTC
    uint64_t fileSize = 0;
    uint64_t filePrint = 0; // device-specific identity, 0 = none
    bool isFollowedSymlink = false;
};

struct LinkAttributes
{
    int64_t modTime = 0;
};

struct FolderAttributes
{
    bool isFollowedSymlink = false;
};

class BaseFolderPair;
class ContainerObject;
class ItemStore;
class FileSystemObject;
class FolderPair;
class FilePair;
class SymlinkPair;

class PathInformation
{
public:
    virtual ~PathInformation() = default;

    virtual AbstractPath getAbstractPathLeft() const = 0;
    virtual AbstractPath getAbstractPathRight() const = 0;
    virtual PathString getRelativePathLeft() const = 0;
    virtual PathString getRelativePathRight() const = 0;

    template <SelectSide side>
    AbstractPath getAbstractPath() const
    {
        return side == SelectSide::left ? getAbstractPathLeft() : getAbstractPathRight();
    }
    template <SelectSide side>
    PathString getRelativePath() const
    {
        return side == SelectSide::left ? getRelativePathLeft() : getRelativePathRight();
    }
};

class ContainerObject : public virtual PathInformation
{
public:
    using FileList = std::vector<FilePair*>;
    using SymlinkList = std::vector<SymlinkPair*>;
    using FolderList = std::vector<FolderPair*>;

    ContainerObject(const ContainerObject&) = delete;
    ContainerObject& operator=(const ContainerObject&) = delete;

    FolderPair& addFolder(const PathString& itemNameLeft, const FolderAttributes& left,
                          const PathString& itemNameRight, const FolderAttributes& right);
    FolderPair& addFolderLeftOnly(const PathString& itemName, const FolderAttributes& left);
    FolderPair& addFolderRightOnly(const PathString& itemName, const FolderAttributes& right);

    FilePair& addFile(const PathString& itemNameLeft, const FileAttributes& left,
                      const PathString& itemNameRight, const FileAttributes& right);
    FilePair& addFileLeftOnly(const PathString& itemName, const FileAttributes& left);
    FilePair& addFileRightOnly(const PathString& itemName, const FileAttributes& right);

    SymlinkPair& addSymlink(const PathString& itemNameLeft, const LinkAttributes& left,
                            const PathString& itemNameRight, const LinkAttributes& right);
    SymlinkPair& addSymlinkLeftOnly(const PathString& itemName, const LinkAttributes& left);
    SymlinkPair& addSymlinkRightOnly(const PathString& itemName, const LinkAttributes& right);

    const FileList& files() const { return fileList_; }
    const SymlinkList& symlinks() const { return linkList_; }
    const FolderList& subfolders() const { return folderList_; }

    BaseFolderPair& getBase() { return base_; }
    const BaseFolderPair& getBase() const { return base_; }

    // The relative paths cached by the container; a base folder pair's are empty.
    template <SelectSide side>
    const PathString& getContainerRelPath() const { return selectParam<side>(relPathLeft_, relPathRight_); }

    virtual void swapSides();

    // Room for at least that many children of each kind, so that a list built at once grows once.
    void reserveLists(size_t files, size_t symlinks, size_t folders);
    // Gives the three child lists no more room than their items need; for a tree that is built once
    // and then kept.
    void shrinkLists();

    // Takes every child item empty on both sides out of the tree, recursively; a removed folder takes
    // its subtree with it. ItemRefs to removed items then read as gone, move partners as none.
    void removeEmptyItems();

    // On a folder pair: removes the given side of every item below it, then of the folder itself.
    // The lists keep their length; removeEmptyItems drops the leftovers.
    template <SelectSide side>
    void removeSideRecursively();
    void removeLeftSideRecursively() { removeSideRecursively<SelectSide::left>(); }
    void removeRightSideRecursively() { removeSideRecursively<SelectSide::right>(); }

protected:
    // A base folder pair: itself as base, empty relative paths.
    explicit ContainerObject(BaseFolderPair& base) : base_(base) {}
    // A folder pair below parent; relative paths from the parent's and the folder's names.
    ContainerObject(ContainerObject& parent, const FileSystemObject& folder);
    ~ContainerObject() override { destroyChildren(); }

    // Ends the lifetime of every child item; their memory stays with the base.
    void destroyChildren() noexcept;

    // A child changed: the folder pair forwards notifyChange, the base folder pair ends the chain.
    virtual void notifyChildChanged() = 0;

    // Recomputes this folder's cached relative paths from its parent's and its names.
    void refreshRelativePaths(const ContainerObject& parent, const FileSystemObject& folder);

private:
    friend class FileSystemObject;
    friend class FolderPair;

    template <class Item, class Attributes>
    Item& addItem(std::vector<Item*>& list, const PathString& itemNameLeft, const Attributes& left, const PathString& itemNameRight,
                  const Attributes& right);
    template <class Item>
    void takeOutEmpty(std::vector<Item*>& list);
    // Out of the tree with everything below it; files drop their move partners.
    static void markRemoved(FileSystemObject& item);

    FileList fileList_;
    SymlinkList linkList_;
    FolderList folderList_;
    PathString relPathLeft_;
    PathString relPathRight_; // shares relPathLeft_'s buffer when both are spelled the same
    BaseFolderPair& base_;
};

class FSObjectVisitor
{
public:
    virtual ~FSObjectVisitor() = default;
    virtual void visit(FolderPair& folder) = 0;
    virtual void visit(SymlinkPair& symlink) = 0;
    virtual void visit(FilePair& file) = 0;
};

class FileSystemObject : public virtual PathInformation
{
public:
    FileSystemObject(const FileSystemObject&) = delete;
    FileSystemObject& operator=(const FileSystemObject&) = delete;

    virtual void accept(FSObjectVisitor& visitor) = 0;

    virtual void markCategoryConflict(const Utf8String& note) = 0;
    virtual CompareCategory getCategory() const = 0;
    // The note that came with the category (see markCategoryConflict); empty for most items.
    Utf8String getCategoryNote() const { return getStoredCategoryNote(); }

    // The operation with that direction, active and without conflict.
    virtual SyncOperation previewSyncOperation(SyncDirection dir) const = 0;
    virtual SyncOperation getSyncOperation() const = 0;

    virtual void swapSides() = 0;

    // Must follow every change of the active flag, direction, conflict text, names or side content.
    virtual void notifyChange();

    AbstractPath getAbstractPathLeft() const override;
    AbstractPath getAbstractPathRight() const override;

    // The name of that side, or the other side's when the item is missing there.
    template <SelectSide side>
    const PathString& getItemName() const
    {
        if constexpr (side == SelectSide::right)
            if (nameSides_ == NameSides::differ)
                return extras_->itemNameRight;
        return itemName_;
    }

    template <SelectSide side>
    bool isEmpty() const
    {
        return nameSides_ == NameSides::none || nameSides_ == (side == SelectSide::left ? NameSides::rightOnly : NameSides::leftOnly);
    }
    bool isEmpty() const { return isEmpty<SelectSide::left>() && isEmpty<SelectSide::right>(); }

    // Taken out of the tree by removeEmptyItems (or with its folder); no list holds it any more.
    bool isRemoved() const { return removed_; }

    // Shared buffers, either side empty, or equal Unicode normal forms; letter case counts.
    bool hasEqualItemNames() const;

    bool isActive() const { return active_; }
    SyncDirection getSyncDir() const { return syncDir_; }
    const Utf8String& getSyncDirConflict() const { return extras_ ? extras_->syncDirConflict : emptyText(); }
    // The same as a non-empty getSyncDirConflict, without reaching for the shared empty text.
    bool hasSyncDirConflict() const { return extras_ && !extras_->syncDirConflict.empty(); }

    void setActive(bool active);
    // Sets the direction and clears the conflict text.
    void setSyncDir(SyncDirection dir);
    // Direction none with the text.
    void setSyncDirConflict(const Utf8String& text);

    // Files and links: upper-cased relative paths through the filter; differently named sides both
    // have to pass.
    bool passFileFilter(const PathFilter& filter) const;

    // Model updates after file operations.
    template <SelectSide side>
    void setItemName(const PathString& itemName);
    void setItemNameLeft(const PathString& itemName) { setItemName<SelectSide::left>(itemName); }
    void setItemNameRight(const PathString& itemName) { setItemName<SelectSide::right>(itemName); }

    // The item no longer exists on that side; only the name and the direction state change here.
    // Files and links hide this with their own removeSide, which also clears the side's attributes:
    // through a FileSystemObject&, reach them with visitFSObject.
    template <SelectSide side>
    void removeSide();
    void removeLeftSide() { removeSide<SelectSide::left>(); }
    void removeRightSide() { removeSide<SelectSide::right>(); }

    ContainerObject& parent() { return parent_; }
    const ContainerObject& parent() const { return parent_; }
    BaseFolderPair& base() { return parent_.getBase(); }
    const BaseFolderPair& base() const { return parent_.getBase(); }

    // The stored name: empty where the item is missing.
    template <SelectSide side>
    const PathString& getStoredItemName() const { return isEmpty<side>() ? emptyName() : getItemName<side>(); }

protected:
    FileSystemObject(const PathString& itemNameLeft, const PathString& itemNameRight, ContainerObject& parent);
    ~FileSystemObject() override = default;

    // The operation from the item's own state, without children and move partner: `content` is a
    // file's or link's comparison result, none for a folder (which behaves as equal content).
    SyncOperation getIsolatedSyncOperation(bool active, SyncDirection dir, bool hasConflict, std::optional<ContentResult> content) const;

    void swapNames();

    // What every item's markSyncedTo ends with: the target side takes the source side's name (or
    // keeps its own where the source has none), the note goes and no direction is left.
    template <SelectSide sideTrg>
    void markNameAndStateSynced();

    // Folders recompute their cached relative paths after a name change on a side.
    virtual void onItemNameChanged(SelectSide) {}

    // The category note of files, links and folders, kept beside the conflict text.
    const Utf8String& getStoredCategoryNote() const { return extras_ ? extras_->categoryNote : emptyText(); }
    void setStoredCategoryNote(const Utf8String& note);

    // The move partner of a file pair, kept with the other rarely set state.
    FilePair* getStoredMovePartner() const { return extras_ ? extras_->movePartner : nullptr; }
    void setStoredMovePartner(FilePair* partner);

private:
    friend class ContainerObject;

    // Which sides the one stored name serves. Nearly every item has one spelling on both sides or
    // exists on one side only; a right name spelled differently lives in the extras record.
    enum class NameSides : uint8_t
    {
        none,      // gone on both sides
        leftOnly,
        rightOnly,
        both,      // one buffer for both sides
        differ,    // itemName_ is the left name, extras_->itemNameRight the right one
    };

    // What few items carry lives in one record that only those items allocate, which keeps these
    // bytes out of every other item: the tree of a large comparison stays small.
    struct ItemExtras
    {
        Utf8String syncDirConflict; // non-empty: no direction could be chosen
        Utf8String categoryNote;
        PathString itemNameRight; // with NameSides::differ only
        FilePair* movePartner = nullptr;
    };
    static const Utf8String& emptyText();
    static const PathString& emptyName();
    ItemExtras& extras();
    void dropEmptyExtras();
    void setSyncDirConflictText(const Utf8String& text);
    static NameSides getNameSides(const PathString& left, const PathString& right);
    // Both stored names at once (empty: missing on that side); equal names share one buffer.
    void setStoredNames(PathString left, PathString right);

    std::unique_ptr<ItemExtras> extras_;
    PathString itemName_; // see nameSides_
    ContainerObject& parent_;
    bool active_ = true;
    SyncDirection syncDir_ = SyncDirection::none;
    NameSides nameSides_ = NameSides::none;
    bool removed_ = false;
};

// A reference to an item that holds nothing alive: it reads as gone once the item is removed from the
// tree or its base folder pair is gone.
class ItemRef
{
public:
    ItemRef() = default; // no item
    explicit ItemRef(FileSystemObject& item);

    // The item while it is in its tree: valid until the model changes.
    FileSystemObject* get() const { return !store_.expired() && !item_->isRemoved() ? item_ : nullptr; }
    bool expired() const { return !get(); }
    // The item with its base's memory held for the duration of one operation; null once it is gone.
    std::shared_ptr<FileSystemObject> lock() const;
    // For prefetching only: the address may no longer hold an item.
    const void* address() const { return item_; }

private:
    std::weak_ptr<ItemStore> store_;
    FileSystemObject* item_ = nullptr;
};

class BaseFolderPair : public ContainerObject
{
public:
    BaseFolderPair(const AbstractPath& folderPathLeft, FolderAvailability availabilityLeft,
                   const AbstractPath& folderPathRight, FolderAvailability availabilityRight,
                   const std::shared_ptr<const PathFilter>& filter, CompareVariant compareVariant,
                   int fileTimeTolerance, const std::vector<unsigned int>& ignoreTimeShiftMinutes);
    ~BaseFolderPair() override;

    AbstractPath getAbstractPathLeft() const override { return folderPathLeft_; }
    AbstractPath getAbstractPathRight() const override { return folderPathRight_; }
    PathString getRelativePathLeft() const override { return {}; }
    PathString getRelativePathRight() const override { return {}; }

    template <SelectSide side>
    const AbstractPath& getFolderPath() const { return selectParam<side>(folderPathLeft_, folderPathRight_); }
    template <SelectSide side>
    FolderAvailability getFolderAvailability() const { return selectParam<side>(availabilityLeft_, availabilityRight_); }
    template <SelectSide side>
    void setFolderAvailability(FolderAvailability availability) { selectParam<side>(availabilityLeft_, availabilityRight_) = availability; }

    const std::shared_ptr<const PathFilter>& getFilter() const { return filter_; }
    CompareVariant getCompVariant() const { return compareVariant_; }
    int getFileTimeTolerance() const { return fileTimeTolerance_; }
    const std::vector<unsigned int>& getIgnoredTimeShift() const { return ignoreTimeShiftMinutes_; }

    void swapSides() override;

protected:
    void notifyChildChanged() override {}

private:
    friend class ContainerObject;
    friend class ItemRef;

    std::shared_ptr<ItemStore> items_; // the memory of every item below, removed ones included
    std::shared_ptr<const PathFilter> filter_; // never null
    CompareVariant compareVariant_;
    int fileTimeTolerance_;
    std::vector<unsigned int> ignoreTimeShiftMinutes_;
    FolderAvailability availabilityLeft_;
    FolderAvailability availabilityRight_;
    AbstractPath folderPathLeft_;
    AbstractPath folderPathRight_;
};

class FolderPair final : public FileSystemObject, public ContainerObject
{
public:
    FolderPair(const PathString& itemNameLeft, const FolderAttributes& left,
               const PathString& itemNameRight, const FolderAttributes& right, ContainerObject& parent);

    void accept(FSObjectVisitor& visitor) override;

    void markCategoryConflict(const Utf8String& note) override { setStoredCategoryNote(note); notifyChange(); }
    CompareCategory getCategory() const override;

    SyncOperation previewSyncOperation(SyncDirection dir) const override;
    SyncOperation getSyncOperation() const override;

    void swapSides() override;
    void notifyChange() override;

    PathString getRelativePathLeft() const override { return getContainerRelPath<SelectSide::left>(); }
    PathString getRelativePathRight() const override { return getContainerRelPath<SelectSide::right>(); }

    template <SelectSide side>
    const FolderAttributes& getAttributes() const { return selectParam<side>(attributesLeft_, attributesRight_); }
    template <SelectSide side>
    bool isFollowedSymlink() const { return getAttributes<side>().isFollowedSymlink; }

    // A completed creation or rename on the target side: the source's name there, both flags as
    // given, no direction.
    template <SelectSide sideTrg>
    void markSyncedTo(bool isFollowedSymlinkTrg, bool isFollowedSymlinkSrc);

    // Folders: the same as passFileFilter with the filter's folder decision.
    bool passDirFilter(const PathFilter& filter, bool* childItemMightMatch) const;

protected:
    void notifyChildChanged() override { notifyChange(); }
    void onItemNameChanged(SelectSide side) override;

private:
    friend class ContainerObject;

    mutable std::optional<SyncOperation> cachedSyncOp_;
    FolderAttributes attributesLeft_;
    FolderAttributes attributesRight_;
};

class FilePair final : public FileSystemObject
{
public:
    FilePair(const PathString& itemNameLeft, const FileAttributes& left,
             const PathString& itemNameRight, const FileAttributes& right, ContainerObject& parent);
    ~FilePair() override;

    void accept(FSObjectVisitor& visitor) override;

    void markCategoryConflict(const Utf8String& note) override;
    CompareCategory getCategory() const override;

    SyncOperation previewSyncOperation(SyncDirection dir) const override;
    SyncOperation getSyncOperation() const override;

    void swapSides() override;

    PathString getRelativePathLeft() const override;
    PathString getRelativePathRight() const override;

    template <SelectSide side>
    FileAttributes getAttributes() const
    {
        const Side& s = selectParam<side>(left_, right_);
        return {s.modTime, s.fileSize, s.filePrint, selectParam<side>(followedLeft_, followedRight_)};
    }
    template <SelectSide side>
    int64_t getLastWriteTime() const { return selectParam<side>(left_, right_).modTime; }
    template <SelectSide side>
    uint64_t getFileSize() const { return selectParam<side>(left_, right_).fileSize; }
    template <SelectSide side>
    uint64_t getFilePrint() const { return selectParam<side>(left_, right_).filePrint; }
    template <SelectSide side>
    bool isFollowedSymlink() const { return selectParam<side>(followedLeft_, followedRight_); }
    // The move detection drops prints that more than one file holds (hard links).
    template <SelectSide side>
    void clearFilePrint() { selectParam<side>(left_, right_).filePrint = 0; }

    ContentResult getContentResult() const { return contentResult_; }
    void setContentResult(ContentResult result) { contentResult_ = result; notifyChange(); }
    // The times could not decide (same time, different size; an invalid time); the note says why.
    void markCategoryInvalidDate(const Utf8String& note);

    // Unlinks the earlier partners of both files, then links the two both ways; null only unlinks.
    void setMovePartner(FilePair* partner);
    // The partner while it still exists.
    FilePair* getMovePartner() const { return getStoredMovePartner(); }

    template <SelectSide side>
    void removeSide();
    void removeLeftSide() { removeSide<SelectSide::left>(); }
    void removeRightSide() { removeSide<SelectSide::right>(); }

    // A completed copy of the source side onto the target side: both sides then hold one file of
    // one size under the source's name, equal, without direction.
    template <SelectSide sideTrg>
    void markSyncedTo(uint64_t fileSize, int64_t modTimeTrg, int64_t modTimeSrc, uint64_t filePrintTrg,
                      uint64_t filePrintSrc, bool isFollowedSymlinkTrg, bool isFollowedSymlinkSrc);
    void markSyncedToRight(uint64_t fileSize, int64_t modTimeTrg, int64_t modTimeSrc, uint64_t filePrintTrg,
                           uint64_t filePrintSrc, bool isFollowedSymlinkTrg, bool isFollowedSymlinkSrc)
    {
        markSyncedTo<SelectSide::right>(fileSize, modTimeTrg, modTimeSrc, filePrintTrg, filePrintSrc, isFollowedSymlinkTrg, isFollowedSymlinkSrc);
    }
    void markSyncedToLeft(uint64_t fileSize, int64_t modTimeTrg, int64_t modTimeSrc, uint64_t filePrintTrg,
                          uint64_t filePrintSrc, bool isFollowedSymlinkTrg, bool isFollowedSymlinkSrc)
    {
        markSyncedTo<SelectSide::left>(fileSize, modTimeTrg, modTimeSrc, filePrintTrg, filePrintSrc, isFollowedSymlinkTrg, isFollowedSymlinkSrc);
    }

private:
    // The attribute records without their flags, which sit beside the content result: keeps the
    // padding of four bools out of every file pair.
    struct Side
    {
        int64_t modTime;
        uint64_t fileSize;
        uint64_t filePrint;
    };
    void unlinkMovePartner();
    // The operation of a moved file from its own one and its partner's.
    SyncOperation adjustForMovePartner(SyncOperation op) const;

    // The move partner (see getStoredMovePartner) is unlinked from both ends when either file goes
    // away, so a removed partner reads as none.
    ContentResult contentResult_ = ContentResult::notCompared;
    bool followedLeft_;
    bool followedRight_;
    Side left_;
    Side right_;
};

class SymlinkPair final : public FileSystemObject
{
public:
    SymlinkPair(const PathString& itemNameLeft, const LinkAttributes& left,
                const PathString& itemNameRight, const LinkAttributes& right, ContainerObject& parent);

    void accept(FSObjectVisitor& visitor) override;

    void markCategoryConflict(const Utf8String& note) override;
    CompareCategory getCategory() const override;

    SyncOperation previewSyncOperation(SyncDirection dir) const override;
    SyncOperation getSyncOperation() const override;

    void swapSides() override;

    PathString getRelativePathLeft() const override;
    PathString getRelativePathRight() const override;

    template <SelectSide side>
    int64_t getLastWriteTime() const { return selectParam<side>(modTimeLeft_, modTimeRight_); }

    ContentResult getContentResult() const { return contentResult_; }
    void setContentResult(ContentResult result) { contentResult_ = result; notifyChange(); }
    // The times could not decide (same time, different size; an invalid time); the note says why.
    void markCategoryInvalidDate(const Utf8String& note);

    template <SelectSide side>
    void removeSide();
    void removeLeftSide() { removeSide<SelectSide::left>(); }
    void removeRightSide() { removeSide<SelectSide::right>(); }

    // A completed copy or rename of the link onto the target side: the source's name there, the two
    // times as given, equal, no direction.
    template <SelectSide sideTrg>
    void markSyncedTo(int64_t modTimeTrg, int64_t modTimeSrc);

private:
    ContentResult contentResult_ = ContentResult::notCompared;
    int64_t modTimeLeft_;
    int64_t modTimeRight_;
};

// A comparison result: one tree per folder pair, in configuration order.
using FolderComparison = std::vector<std::shared_ptr<BaseFolderPair>>;

//------------------------------------------------------------------------------------------------
// The category and operation rules of files and links, inline: the passes over every item of a
// large result (statistics, view filters, setting directions) ask them item after item, and two
// calls a step cost them more than the rules do.

namespace impl
{
// An out-of-range direction is a contract violation.
inline SyncOperation byDirection(SyncDirection dir, SyncOperation onNone, SyncOperation onLeft, SyncOperation onRight)
{
    if (dir == SyncDirection::left)
        return onLeft;
    if (dir == SyncDirection::right)
        return onRight;
    KIV_CHECK_CONTRACT(dir == SyncDirection::none);
    return onNone;
}

inline CompareCategory getFileCategory(const FileSystemObject& item, ContentResult result)
{
    if (result == ContentResult::conflict)
        return CompareCategory::conflict;
    if (item.isEmpty<SelectSide::left>())
        return item.isEmpty<SelectSide::right>() ? CompareCategory::equal : CompareCategory::rightOnly;
    if (item.isEmpty<SelectSide::right>())
        return CompareCategory::leftOnly;

    switch (result)
    {
        case ContentResult::equal:
            return item.hasEqualItemNames() ? CompareCategory::equal : CompareCategory::differentNames;
        case ContentResult::leftNewer:
            return CompareCategory::leftNewer;
        case ContentResult::rightNewer:
            return CompareCategory::rightNewer;
        case ContentResult::invalidDate:
            return CompareCategory::invalidDate;
        case ContentResult::different:
            return CompareCategory::differentContent;
        case ContentResult::notCompared:
            return CompareCategory::conflict;
        case ContentResult::conflict:
            break;
    }
    KIV_CHECK_CONTRACT(false);
    return CompareCategory::conflict;
}
}

inline SyncOperation FileSystemObject::getIsolatedSyncOperation(bool active, SyncDirection dir, bool hasConflict,
                                                                std::optional<ContentResult> content) const
{
    const bool missingLeft = isEmpty<SelectSide::left>();
    const bool missingRight = isEmpty<SelectSide::right>();
    if (missingLeft || missingRight)
    {
        if (!active)
            return SyncOperation::doNothing;
        if (hasConflict)
            return SyncOperation::unresolvedConflict;
        if (missingLeft && missingRight)
            return SyncOperation::equal;
        return missingRight ? impl::byDirection(dir, SyncOperation::doNothing, SyncOperation::deleteLeft, SyncOperation::createNewRight)
                            : impl::byDirection(dir, SyncOperation::doNothing, SyncOperation::createNewLeft, SyncOperation::deleteRight);
    }

    KIV_CHECK_CONTRACT(!content || *content <= ContentResult::conflict);
    const bool equalContent = !content || *content == ContentResult::equal; // a folder has no content of its own
    if (equalContent && hasEqualItemNames())
        return SyncOperation::equal;
    if (!active)
        return SyncOperation::doNothing;
    if (hasConflict)
        return SyncOperation::unresolvedConflict;
    return equalContent ? impl::byDirection(dir, SyncOperation::doNothing, SyncOperation::renameLeft, SyncOperation::renameRight)
                        : impl::byDirection(dir, SyncOperation::doNothing, SyncOperation::overwriteLeft, SyncOperation::overwriteRight);
}

inline CompareCategory FilePair::getCategory() const { return impl::getFileCategory(*this, contentResult_); }
inline CompareCategory SymlinkPair::getCategory() const { return impl::getFileCategory(*this, contentResult_); }

inline SyncOperation FilePair::getSyncOperation() const
{
    const SyncOperation op = getIsolatedSyncOperation(isActive(), getSyncDir(), hasSyncDirConflict(), getContentResult());
    return getMovePartner() ? adjustForMovePartner(op) : op;
}

inline SyncOperation SymlinkPair::getSyncOperation() const
{
    return getIsolatedSyncOperation(isActive(), getSyncDir(), hasSyncDirConflict(), getContentResult());
}

// Exactly one of the three callables runs, with the item as its concrete class (const for a const item).
template <class OnFolder, class OnFile, class OnSymlink>
void visitFSObject(FileSystemObject& item, OnFolder onFolder, OnFile onFile, OnSymlink onSymlink);
template <class OnFolder, class OnFile, class OnSymlink>
void visitFSObject(const FileSystemObject& item, OnFolder onFolder, OnFile onFile, OnSymlink onSymlink);

// The same for the item and, for a folder, everything below it: per container files, then links,
// then folders, each folder before its content.
template <class OnFolder, class OnFile, class OnSymlink>
void visitFSObjectRecursively(FileSystemObject& item, OnFolder onFolder, OnFile onFile, OnSymlink onSymlink);

// Every item below the container, in the same order.
template <class OnFolder, class OnFile, class OnSymlink>
void visitContainerRecursively(ContainerObject& con, OnFolder onFolder, OnFile onFile, OnSymlink onSymlink);

//------------------------------------------------------------------------------------------------

namespace impl
{
template <class OnFolder, class OnFile, class OnSymlink>
struct FSObjectLambdaVisitor : FSObjectVisitor
{
    FSObjectLambdaVisitor(OnFolder& onFolder, OnFile& onFile, OnSymlink& onSymlink) :
        onFolder_(onFolder), onFile_(onFile), onSymlink_(onSymlink) {}
    void visit(FolderPair& folder) override { onFolder_(folder); }
    void visit(FilePair& file) override { onFile_(file); }
    void visit(SymlinkPair& symlink) override { onSymlink_(symlink); }

    OnFolder& onFolder_;
    OnFile& onFile_;
    OnSymlink& onSymlink_;
};

template <class OnFolder, class OnFile, class OnSymlink>
void visitBelow(ContainerObject& con, OnFolder& onFolder, OnFile& onFile, OnSymlink& onSymlink)
{
    for (FilePair* file : con.files())
        onFile(*file);
    for (SymlinkPair* link : con.symlinks())
        onSymlink(*link);
    for (FolderPair* folder : con.subfolders())
    {
        onFolder(*folder);
        visitBelow(*folder, onFolder, onFile, onSymlink);
    }
}
}

template <class OnFolder, class OnFile, class OnSymlink>
void visitFSObject(FileSystemObject& item, OnFolder onFolder, OnFile onFile, OnSymlink onSymlink)
{
    impl::FSObjectLambdaVisitor<OnFolder, OnFile, OnSymlink> visitor(onFolder, onFile, onSymlink);
    item.accept(visitor);
}

template <class OnFolder, class OnFile, class OnSymlink>
void visitFSObject(const FileSystemObject& item, OnFolder onFolder, OnFile onFile, OnSymlink onSymlink)
{
    // accept hands out mutable items; the callables only ever see them as const
    visitFSObject(const_cast<FileSystemObject&>(item), [&](const FolderPair& folder) { onFolder(folder); },
                  [&](const FilePair& file) { onFile(file); }, [&](const SymlinkPair& link) { onSymlink(link); });
}

template <class OnFolder, class OnFile, class OnSymlink>
void visitContainerRecursively(ContainerObject& con, OnFolder onFolder, OnFile onFile, OnSymlink onSymlink)
{
    impl::visitBelow(con, onFolder, onFile, onSymlink);
}

template <class OnFolder, class OnFile, class OnSymlink>
void visitFSObjectRecursively(FileSystemObject& item, OnFolder onFolder, OnFile onFile, OnSymlink onSymlink)
{
    visitFSObject(item, [&](FolderPair& folder)
    {
        onFolder(folder);
        impl::visitBelow(folder, onFolder, onFile, onSymlink);
    }, [&](FilePair& file) { onFile(file); }, [&](SymlinkPair& link) { onSymlink(link); });
}
}
