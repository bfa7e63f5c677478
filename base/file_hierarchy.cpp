/*
 * Builds and maintains the tree of item pairs below one base folder pair. ContainerObject::addItem
 * constructs an item in the base's ItemStore and lists it in its folder; the lists hold plain
 * pointers and the store frees memory only as a whole, so destructors are called by hand first.
 * State setters change the item and then send a notice to its parent. A differing right name, the
 * texts and the move partner live in ItemExtras, which is allocated when one of them is set. Items
 * emptied on both sides leave the lists but keep their memory until the store goes.
 */
#include "base/file_hierarchy.h"

#include "base/path_filter.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/unicode_compare.h"

#include <algorithm>

namespace mrq
{
namespace
{
// The tree keeps its strings for as long as the result is shown; the room they had to grow goes.
PathString kept(PathString str)
{
    str.shrink_to_fit();
    return str;
}

}

//--------------------------------------------------------------------------------------------------
// the items' memory

// Blocks handed out front to back and given back all at once, with the base: a tree is built once and
// kept whole, so an item needs neither its own allocation nor a count of its holders.
class ItemStore
{
public:
    ItemStore() = default;
    // A copy would hold the same block pointers and delete each block a second time.
    ItemStore(const ItemStore&) = delete;
    ItemStore& operator=(const ItemStore&) = delete;
    ~ItemStore()
    {
        // This frees bytes and runs no item destructor; ~BaseFolderPair has to end the items'
        // lifetimes before.
        for (void* block : blocks_)
            ::operator delete(block);
    }

    // The store keeps no record of what it created: the caller must list the item, or its
    // destructor is never run.
    template <class Item, class... Args>
    Item* create(Args&&... args)
    {
        // allocate aligns to pointers and no further, so a type with stricter alignment must not
        // compile.
        static_assert(alignof(Item) <= alignment);
        void* place = allocate(sizeof(Item));
        return new (place) Item(std::forward<Args>(args)...); // on an exception, the bytes stay unused
    }

    // Room for the next count items taken out of the tree, so that taking them out cannot fail.
    void reserveRemoved(size_t count) { removed_.reserve(removed_.size() + count); }
    // Inside noexcept a failed growth of the vector would end the program, so reserveRemoved must
    // have made room for this item.
    void keepRemoved(FileSystemObject& item) noexcept { removed_.push_back(&item); }

    // Before the memory goes: the removed items end their lifetime, each with its own subtree.
    void destroyRemoved() noexcept
    {
        for (PathInformation* item : removed_)
            item->~PathInformation();
        removed_.clear();
    }

private:
    static constexpr size_t alignment = alignof(void*);
    static constexpr size_t firstBlockBytes = 512;  // a small tree takes little
    static constexpr size_t largestBlockBytes = 64 * 1024; // a large one wastes little at its end

    void* allocate(size_t bytes)
    {
        // Rounds up to a multiple of the alignment, which keeps next_ aligned for the following
        // item: with 8-byte pointers, 20 becomes (20 + 7) / 8 * 8 = 24.
        bytes = (bytes + alignment - 1) / alignment * alignment;
        // Both pointers start as null, so the first call finds 0 bytes left and gets a block. The
        // unused end of an older block is not returned to later.
        if (bytes > static_cast<size_t>(end_ - next_))
        {
            // Standard blocks grow 512, 1024, 2048 and so on up to 65536 bytes; an item larger
            // than the next size gets a block of just its own size.
            const size_t blockBytes = std::max(bytes, nextBlockBytes_);
            // With the slot reserved first, push_back cannot throw and lose the block that was
            // just allocated.
            blocks_.reserve(blocks_.size() + 1);
            char* block = static_cast<char*>(::operator new(blockBytes));
            blocks_.push_back(block);
            next_ = block;
            end_ = block + blockBytes;
            nextBlockBytes_ = std::min(2 * nextBlockBytes_, largestBlockBytes);
        }
        char* place = next_;
        next_ += bytes;
        return place;
    }

    std::vector<void*> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t nextBlockBytes_ = firstBlockBytes;
    std::vector<PathInformation*> removed_;
};

template <class Item, class Attributes>
Item& ContainerObject::addItem(std::vector<Item*>& list, const PathString& itemNameLeft, const Attributes& left,
                               const PathString& itemNameRight, const Attributes& right)
{
    // An unreserved list grows its room to 1, 3, 7, 15; the + 1 gets it started from 0. Had
    // push_back to grow after create and failed, the item would be in no list and its destructor
    // would never run.
    if (list.size() == list.capacity())
        list.reserve(2 * list.size() + 1); // the slot first: an item is never made without one
    Item* item = base_.items_->create<Item>(itemNameLeft, left, itemNameRight, right, *this);
    list.push_back(item);
    return *item;
}

void ContainerObject::destroyChildren() noexcept
{
    // The memory belongs to the store, so the destructors are called directly and delete must not
    // be used. The cleared lists make a second call do nothing.
    for (FilePair* file : fileList_)
        file->~FilePair();
    for (SymlinkPair* link : linkList_)
        link->~SymlinkPair();
    for (FolderPair* folder : folderList_)
        folder->~FolderPair();
    fileList_.clear();
    linkList_.clear();
    folderList_.clear();
}

BaseFolderPair::~BaseFolderPair()
{
    // Both steps need the items' memory, so they come before items_ is released. Destroying a file
    // may write to its move partner, which therefore must not lie in freed memory.
    destroyChildren();
    items_->destroyRemoved();
}

ItemRef::ItemRef(FileSystemObject& item) : store_(item.base().items_), item_(&item) {}

std::shared_ptr<FileSystemObject> ItemRef::lock() const
{
    // The store is locked before the item is looked at, because isRemoved reads memory that exists
    // only as long as the store does.
    std::shared_ptr<ItemStore> store = store_.lock();
    if (!store || item_->isRemoved())
        return nullptr;
    // The result points to the item but counts as a holder of the whole store: it keeps the blocks
    // allocated, while the item itself has no count.
    return std::shared_ptr<FileSystemObject>(std::move(store), item_);
}

//--------------------------------------------------------------------------------------------------
// construction

ContainerObject::ContainerObject(ContainerObject& parent, const FileSystemObject& folder) :
    base_(parent.base_)
{
    refreshRelativePaths(parent, folder);
}

// Sets this folder's two paths from the parent's and does not go down to subfolders. The parent's
// paths must be current already, so after a rename a tree has to be refreshed from the top down.
void ContainerObject::refreshRelativePaths(const ContainerObject& parent, const FileSystemObject& folder)
{
    const PathString& nameLeft = folder.getItemName<SelectSide::left>();
    const PathString& nameRight = folder.getItemName<SelectSide::right>();

    relPathLeft_ = kept(kiv::appendPath(parent.relPathLeft_, nameLeft));
    // Compares buffers, not text, which is cheap. When both the parent paths and the names are
    // shared, one path string serves both sides; otherwise the right path is built separately,
    // even if its text turns out the same.
    if (parent.relPathLeft_.sharesBufferWith(parent.relPathRight_) && nameLeft.sharesBufferWith(nameRight))
        relPathRight_ = relPathLeft_;
    else
        relPathRight_ = kept(kiv::appendPath(parent.relPathRight_, nameRight));
}

FileSystemObject::NameSides FileSystemObject::getNameSides(const PathString& left, const PathString& right)
{
    // An empty name means that the side has no item: "a" and "" give leftOnly, "a" and "b" give
    // differ, two empty names give none.
    if (left.empty())
        return right.empty() ? NameSides::none : NameSides::rightOnly;
    if (right.empty())
        return NameSides::leftOnly;
    return left == right ? NameSides::both : NameSides::differ;
}

// Built once per item of a comparison: the name goes straight into its place.
FileSystemObject::FileSystemObject(const PathString& itemNameLeft, const PathString& itemNameRight, ContainerObject& parent) :
    itemName_(itemNameLeft.empty() ? itemNameRight : itemNameLeft),
    parent_(parent),
    nameSides_(getNameSides(itemNameLeft, itemNameRight))
{
    itemName_.shrink_to_fit();
    // A second name is stored only if the two differ; otherwise itemName_ and nameSides_ describe
    // both sides.
    if (nameSides_ == NameSides::differ)
        extras().itemNameRight = kept(itemNameRight);
    parent_.notifyChildChanged();
}

void FileSystemObject::setStoredNames(PathString left, PathString right)
{
    nameSides_ = getNameSides(left, right);
    // The right name is moved from only if the left is empty, and then the state is not differ. So
    // for "a" and "b" the right name is still intact when it is stored below.
    itemName_ = kept(left.empty() ? std::move(right) : std::move(left));
    if (nameSides_ == NameSides::differ)
        extras().itemNameRight = kept(std::move(right));
    else if (extras_ && !extras_->itemNameRight.empty())
    {
        // A right name from an earlier differ state would otherwise stay behind and keep the
        // extras allocated.
        extras_->itemNameRight.clear();
        dropEmptyExtras();
    }
}

void FileSystemObject::swapNames()
{
    // One-sided items keep their string and change only the flag: a leftOnly "a" becomes a
    // rightOnly "a". Two strings are exchanged just for differ, the one state with a right name in
    // the extras.
    switch (nameSides_)
    {
        case NameSides::leftOnly:
            nameSides_ = NameSides::rightOnly;
            break;
        case NameSides::rightOnly:
            nameSides_ = NameSides::leftOnly;
            break;
        case NameSides::differ:
            itemName_.swap(extras_->itemNameRight);
            break;
        case NameSides::none:
        case NameSides::both:
            break;
    }
}

const PathString& FileSystemObject::emptyName()
{
    // Static, so that the returned reference stays valid after the call.
    static const PathString empty;
    return empty;
}

FolderPair::FolderPair(const PathString& itemNameLeft, const FolderAttributes& left,
                       const PathString& itemNameRight, const FolderAttributes& right, ContainerObject& parent) :
    FileSystemObject(itemNameLeft, itemNameRight, parent),
    ContainerObject(parent, *this),
    attributesLeft_(left),
    attributesRight_(right)
{
}

FilePair::FilePair(const PathString& itemNameLeft, const FileAttributes& left,
                   const PathString& itemNameRight, const FileAttributes& right, ContainerObject& parent) :
    FileSystemObject(itemNameLeft, itemNameRight, parent),
    followedLeft_(left.isFollowedSymlink),
    followedRight_(right.isFollowedSymlink),
    left_{left.modTime, left.fileSize, left.filePrint},
    right_{right.modTime, right.fileSize, right.filePrint}
{
}

SymlinkPair::SymlinkPair(const PathString& itemNameLeft, const LinkAttributes& left,
                         const PathString& itemNameRight, const LinkAttributes& right, ContainerObject& parent) :
    FileSystemObject(itemNameLeft, itemNameRight, parent),
    modTimeLeft_(left.modTime),
    modTimeRight_(right.modTime)
{
}

BaseFolderPair::BaseFolderPair(const AbstractPath& folderPathLeft, FolderAvailability availabilityLeft,
                               const AbstractPath& folderPathRight, FolderAvailability availabilityRight,
                               const std::shared_ptr<const PathFilter>& filter, CompareVariant compareVariant,
                               int fileTimeTolerance, const std::vector<unsigned int>& ignoreTimeShiftMinutes) :
    ContainerObject(*this),
    items_(std::make_shared<ItemStore>()),
    filter_(filter),
    compareVariant_(compareVariant),
    fileTimeTolerance_(fileTimeTolerance),
    ignoreTimeShiftMinutes_(ignoreTimeShiftMinutes),
    availabilityLeft_(availabilityLeft),
    availabilityRight_(availabilityRight),
    folderPathLeft_(folderPathLeft),
    folderPathRight_(folderPathRight)
{
    KIV_CHECK_CONTRACT(filter_);
}

FolderPair& ContainerObject::addFolder(const PathString& itemNameLeft, const FolderAttributes& left,
                                       const PathString& itemNameRight, const FolderAttributes& right)
{
    return addItem(folderList_, itemNameLeft, left, itemNameRight, right);
}

// The empty right name is what marks the side as missing; the default attributes beside it only
// fill the place.
FolderPair& ContainerObject::addFolderLeftOnly(const PathString& itemName, const FolderAttributes& left)
{
    return addFolder(itemName, left, PathString(), FolderAttributes());
}

FolderPair& ContainerObject::addFolderRightOnly(const PathString& itemName, const FolderAttributes& right)
{
    return addFolder(PathString(), FolderAttributes(), itemName, right);
}

FilePair& ContainerObject::addFile(const PathString& itemNameLeft, const FileAttributes& left,
                                   const PathString& itemNameRight, const FileAttributes& right)
{
    return addItem(fileList_, itemNameLeft, left, itemNameRight, right);
}

FilePair& ContainerObject::addFileLeftOnly(const PathString& itemName, const FileAttributes& left)
{
    return addFile(itemName, left, PathString(), FileAttributes());
}

FilePair& ContainerObject::addFileRightOnly(const PathString& itemName, const FileAttributes& right)
{
    return addFile(PathString(), FileAttributes(), itemName, right);
}

SymlinkPair& ContainerObject::addSymlink(const PathString& itemNameLeft, const LinkAttributes& left,
                                         const PathString& itemNameRight, const LinkAttributes& right)
{
    return addItem(linkList_, itemNameLeft, left, itemNameRight, right);
}

SymlinkPair& ContainerObject::addSymlinkLeftOnly(const PathString& itemName, const LinkAttributes& left)
{
    return addSymlink(itemName, left, PathString(), LinkAttributes());
}

SymlinkPair& ContainerObject::addSymlinkRightOnly(const PathString& itemName, const LinkAttributes& right)
{
    return addSymlink(PathString(), LinkAttributes(), itemName, right);
}

//--------------------------------------------------------------------------------------------------
// paths and names

AbstractPath FileSystemObject::getAbstractPathLeft() const
{
    return AbstractFileSystem::appendRelPath(base().getFolderPath<SelectSide::left>(), getRelativePathLeft());
}

AbstractPath FileSystemObject::getAbstractPathRight() const
{
    return AbstractFileSystem::appendRelPath(base().getFolderPath<SelectSide::right>(), getRelativePathRight());
}

PathString FilePair::getRelativePathLeft() const
{
    // A file stores no path. It is put together from the folder's stored path and the name on each
    // call, so it follows a rename or a swap of sides by itself.
    return kiv::appendPath(parent().getContainerRelPath<SelectSide::left>(), getItemName<SelectSide::left>());
}

PathString FilePair::getRelativePathRight() const
{
    return kiv::appendPath(parent().getContainerRelPath<SelectSide::right>(), getItemName<SelectSide::right>());
}

PathString SymlinkPair::getRelativePathLeft() const
{
    return kiv::appendPath(parent().getContainerRelPath<SelectSide::left>(), getItemName<SelectSide::left>());
}

PathString SymlinkPair::getRelativePathRight() const
{
    return kiv::appendPath(parent().getContainerRelPath<SelectSide::right>(), getItemName<SelectSide::right>());
}

bool FileSystemObject::hasEqualItemNames() const
{
    if (nameSides_ != NameSides::differ)
        return true;
    // Names that differ as strings can still be one name in two Unicode forms, such as an accented
    // letter written as one code point or as letter plus combining accent.
    return kiv::getUnicodeNormalForm(itemName_) == kiv::getUnicodeNormalForm(extras_->itemNameRight);
}

//--------------------------------------------------------------------------------------------------
// categories

CompareCategory FolderPair::getCategory() const
{
    // A note takes precedence over what the sides look like. Names are compared last, once both
    // sides are known to exist; a pair with neither side counts as equal.
    if (!getStoredCategoryNote().empty())
        return CompareCategory::conflict;
    if (isEmpty<SelectSide::left>())
        return isEmpty<SelectSide::right>() ? CompareCategory::equal : CompareCategory::rightOnly;
    if (isEmpty<SelectSide::right>())
        return CompareCategory::leftOnly;
    return hasEqualItemNames() ? CompareCategory::equal : CompareCategory::differentNames;
}

namespace
{
ContentResult swapNewer(ContentResult result)
{
    if (result == ContentResult::leftNewer)
        return ContentResult::rightNewer;
    if (result == ContentResult::rightNewer)
        return ContentResult::leftNewer;
    // The remaining results say nothing about a side and stay the same after a swap.
    return result;
}
}

void FilePair::markCategoryConflict(const Utf8String& note)
{
    // Files and links keep the result beside the note, so both are set together, before the notice
    // goes out; a folder derives its conflict from the note alone.
    setStoredCategoryNote(note);
    contentResult_ = ContentResult::conflict;
    notifyChange();
}

void SymlinkPair::markCategoryConflict(const Utf8String& note)
{
    setStoredCategoryNote(note);
    contentResult_ = ContentResult::conflict;
    notifyChange();
}

void FilePair::markCategoryInvalidDate(const Utf8String& note)
{
    setStoredCategoryNote(note);
    contentResult_ = ContentResult::invalidDate;
    notifyChange();
}

void SymlinkPair::markCategoryInvalidDate(const Utf8String& note)
{
    setStoredCategoryNote(note);
    contentResult_ = ContentResult::invalidDate;
    notifyChange();
}

//--------------------------------------------------------------------------------------------------
// change notification and state setters

void FileSystemObject::notifyChange()
{
    parent_.notifyChildChanged();
}

void FolderPair::notifyChange()
{
    // The cached operation depends on state that has just changed, so it is dropped before the
    // parent gets the notice.
    cachedSyncOp_.reset();
    FileSystemObject::notifyChange();
}

void FileSystemObject::setActive(bool active)
{
    active_ = active;
    notifyChange();
}

void FileSystemObject::setSyncDir(SyncDirection dir)
{
    syncDir_ = dir;
    // A chosen direction ends an earlier conflict. Even with direction none, the missing text
    // tells this apart from setSyncDirConflict, which sets none together with a reason.
    setSyncDirConflictText(Utf8String());
    notifyChange();
}

void FileSystemObject::setSyncDirConflict(const Utf8String& text)
{
    syncDir_ = SyncDirection::none;
    setSyncDirConflictText(text);
    notifyChange();
}

//--------------------------------------------------------------------------------------------------
// the rarely set state

const Utf8String& FileSystemObject::emptyText()
{
    static const Utf8String empty;
    return empty;
}

FileSystemObject::ItemExtras& FileSystemObject::extras()
{
    if (!extras_)
        extras_ = std::make_unique<ItemExtras>();
    return *extras_;
}

void FileSystemObject::dropEmptyExtras()
{
    // Frees the extras once all four fields are empty, so a reference obtained from extras() must
    // not be used after this call. A field added to ItemExtras has to be tested here too, or its
    // value would be lost.
    if (extras_ && extras_->syncDirConflict.empty() && extras_->categoryNote.empty() && extras_->itemNameRight.empty() &&
        !extras_->movePartner)
        extras_.reset();
}

void FileSystemObject::setSyncDirConflictText(const Utf8String& text)
{
    // Clearing a text that was never set would otherwise allocate the extras only to free them
    // again.
    if (!extras_ && text.empty())
        return;
    extras().syncDirConflict = text;
    dropEmptyExtras();
}

void FileSystemObject::setStoredCategoryNote(const Utf8String& note)
{
    if (!extras_ && note.empty())
        return;
    extras().categoryNote = note;
    dropEmptyExtras();
}

// Sets one direction of the link only; the callers have to set or clear the other file's pointer
// as well.
void FileSystemObject::setStoredMovePartner(FilePair* partner)
{
    if (!extras_ && !partner)
        return;
    extras().movePartner = partner;
    dropEmptyExtras();
}

//--------------------------------------------------------------------------------------------------
// move partners

FilePair::~FilePair()
{
    // The partner may outlive this file, and its own destructor would later write through a
    // pointer to a destroyed item. Only the pointers are cleared; no notice is sent.
    unlinkMovePartner();
}

void FilePair::unlinkMovePartner()
{
    if (FilePair* partner = getStoredMovePartner())
    {
        partner->setStoredMovePartner(nullptr);
        setStoredMovePartner(nullptr);
    }
}

void FilePair::setMovePartner(FilePair* partner)
{
    // Links are kept mutual, so both files first give up their old partners. With A-B and C-D
    // linked, A.setMovePartner(&C) leaves A-C, and B and D without a partner. Null just unlinks.
    unlinkMovePartner();
    if (partner)
    {
        partner->unlinkMovePartner();
        setStoredMovePartner(partner);
        partner->setStoredMovePartner(this);
        // The partner can be in another folder, so its parent needs a notice of its own.
        partner->notifyChange();
    }
    notifyChange();
}

//--------------------------------------------------------------------------------------------------
// swapping sides

void ContainerObject::swapSides()
{
    // Each folder exchanges its own stored paths while the call goes down the tree, so none has to
    // be rebuilt. Sync directions and texts are not mirrored: they keep their values.
    for (FilePair* file : fileList_)
        file->swapSides();
    for (SymlinkPair* link : linkList_)
        link->swapSides();
    for (FolderPair* folder : folderList_)
        folder->swapSides();
    relPathLeft_.swap(relPathRight_);
}

void BaseFolderPair::swapSides()
{
    ContainerObject::swapSides();
    std::swap(availabilityLeft_, availabilityRight_);
    std::swap(folderPathLeft_, folderPathRight_);
}

void FolderPair::swapSides()
{
    ContainerObject::swapSides();
    swapNames();
    notifyChange();
    std::swap(attributesLeft_, attributesRight_);
}

void FilePair::swapSides()
{
    swapNames();
    notifyChange();
    std::swap(left_, right_);
    std::swap(followedLeft_, followedRight_);
    contentResult_ = swapNewer(contentResult_);
}

void SymlinkPair::swapSides()
{
    swapNames();
    notifyChange();
    std::swap(modTimeLeft_, modTimeRight_);
    contentResult_ = swapNewer(contentResult_);
}

//--------------------------------------------------------------------------------------------------

void ContainerObject::reserveLists(size_t files, size_t symlinks, size_t folders)
{
    fileList_.reserve(files);
    linkList_.reserve(symlinks);
    folderList_.reserve(folders);
}

void ContainerObject::shrinkLists()
{
    fileList_.shrink_to_fit();
    linkList_.shrink_to_fit();
    folderList_.shrink_to_fit();
}

void ContainerObject::markRemoved(FileSystemObject& item)
{
    // Everything below the item is flagged too, so that ItemRef::lock returns null for each of
    // these items although their memory still exists.
    visitFSObjectRecursively(item, [](FolderPair& folder) { folder.removed_ = true; }, [](FilePair& file)
    {
        // The partner may remain in the tree and must not point to a removed file. The test spares
        // files without a partner a change notice.
        if (file.getMovePartner())
            file.setMovePartner(nullptr);
        file.removed_ = true;
    }, [](SymlinkPair& link) { link.removed_ = true; });
}

template <class Item>
void ContainerObject::takeOutEmpty(std::vector<Item*>& list)
{
    ItemStore& store = *base_.items_;
    // Counted and reserved before the first item is taken out: with 2 empty items among 5, room
    // for 2 more is made, and a failure here leaves the list complete.
    store.reserveRemoved(std::count_if(list.begin(), list.end(), [](const Item* item) { return item->isEmpty(); }));
    std::erase_if(list, [&](Item* item)
    {
        if (!item->isEmpty())
            return false;
        markRemoved(*item);
        // Only the top item is kept, not what lies below it: its subtree ends with it, and a child
        // listed as well would be destroyed twice.
        store.keepRemoved(*item);
        return true;
    });
}

void ContainerObject::removeEmptyItems()
{
    takeOutEmpty(fileList_);
    takeOutEmpty(linkList_);
    takeOutEmpty(folderList_);
    // The empty folders are out of the list by now, so the walk goes only into those that stay.
    for (FolderPair* folder : folderList_)
        folder->removeEmptyItems();
}

// Each class needs its own accept, because the static type of *this selects the visit overload.
void FolderPair::accept(FSObjectVisitor& visitor) { visitor.visit(*this); }
void FilePair::accept(FSObjectVisitor& visitor) { visitor.visit(*this); }
void SymlinkPair::accept(FSObjectVisitor& visitor) { visitor.visit(*this); }

//--------------------------------------------------------------------------------------------------
// filters

namespace
{
template <class Pass>
bool passBothSides(const FileSystemObject& item, Pass pass)
{
    // Both sides must pass, and the filter is given upper-case paths. "a.txt" and "A.txt" both
    // become "A.TXT", so the filter is asked once; identical paths even save the second
    // conversion.
    const PathString relPathLeft = item.getRelativePath<SelectSide::left>();
    const PathString relPathLeftUpper = kiv::getUpperCase(relPathLeft);
    if (!pass(relPathLeftUpper))
        return false;
    const PathString relPathRight = item.getRelativePath<SelectSide::right>();
    if (relPathRight == relPathLeft)
        return true;
    const PathString relPathRightUpper = kiv::getUpperCase(relPathRight);
    if (relPathRightUpper == relPathLeftUpper)
        return true;
    return pass(relPathRightUpper);
}
}

bool FileSystemObject::passFileFilter(const PathFilter& filter) const
{
    return passBothSides(*this, [&](const PathString& relPath) { return filter.passFileFilter(relPath); });
}

bool FolderPair::passDirFilter(const PathFilter& filter, bool* childItemMightMatch) const
{
    const PathString relPathLeft = getRelativePath<SelectSide::left>();
    const PathString relPathLeftUpper = kiv::getUpperCase(relPathLeft);
    const bool passLeft = filter.passDirFilter(relPathLeftUpper, childItemMightMatch);

    const PathString relPathRight = getRelativePath<SelectSide::right>();
    if (relPathRight == relPathLeft)
        return passLeft;
    const PathString relPathRightUpper = kiv::getUpperCase(relPathRight);
    if (relPathRightUpper == relPathLeftUpper)
        return passLeft;

    // The left side has passed, so the right side's answer is the result for the pair.
    if (passLeft)
        return filter.passDirFilter(relPathRightUpper, childItemMightMatch);

    // The right side may still rule out every child; the result stays false.
    if (childItemMightMatch && *childItemMightMatch)
        filter.passDirFilter(relPathRightUpper, childItemMightMatch);
    return false;
}
}
