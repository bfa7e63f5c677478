// The orders of the file view's sortable columns, one comparator class template per column, each for a
// side (or the centre) and a direction. Every order is a strict weak order over the rows of one view;
// rows whose item no longer exists sort after all others in both directions, and descending reverses
// only the comparison of the values (names, ranks, sizes, times, extensions, categories, operations),
// never the fixed groups behind them. A comparator takes two rows (weak references, resolved for the
// one comparison) or two SortItems (items the caller keeps alive). The name, path and extension orders
// raise what kiv::compareNatural raises; nothing else fails, and no comparison allocates (the path
// orders' shared chain buffer only grows to the deepest pair of folder chains).
//
//   item name ascending:  b.txt, a10.txt, a2.txt, folder A  => a2.txt, a10.txt, b.txt, A
//   item name descending: the same                            => b.txt, a10.txt, a2.txt, A
//   extension of "backup.tar.gz" => "gz";  ".profile" => "profile";  "notes." and "notes" => ""
#pragma once

#include "ui/view/file_view.h"
#include "ui/view/item_kind.h"

#include "kiv/unicode_compare.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mrq
{
// One row as the orders read it; obj is null when the row's item no longer exists.
struct SortItem
{
    const FileSystemObject* obj = nullptr;
    uint32_t row = 0; // the row's place in the list being sorted
    ItemKind kind = ItemKind::file;
};

inline SortItem makeSortItem(const FileSystemObject* obj, uint32_t row = 0)
{
    return {obj, row, obj ? getItemKind(*obj) : ItemKind::file};
}

// The comparison of two rows: both resolved for the duration of the comparison only.
template <class Derived>
struct RowComparator
{
    bool operator()(const FileView::RowRef& a, const FileView::RowRef& b) const
    {
        const std::shared_ptr<const FileSystemObject> itemA = a.lock();
        const std::shared_ptr<const FileSystemObject> itemB = b.lock();
        return static_cast<const Derived&>(*this)(makeSortItem(itemA.get()), makeSortItem(itemB.get()));
    }
};

// The text after the last full stop; empty for a name without one or ending in one.
std::string_view getExtension(std::string_view itemName);

// The group of a row and its value inside the group; the size and date orders compare these
// lexicographically, so a sort can read every row's key once.
struct SortKey
{
    uint32_t group = 0;
    uint64_t value = 0;
    auto operator<=>(const SortKey&) const = default;
};

// The key of the name and extension orders: a group, and inside the groups that compare texts the text
// (empty in the others).
struct TextKey
{
    uint32_t group = 0;
    std::string_view text;
};

namespace impl
{
template <class LessText>
bool lessByText(const TextKey& a, const TextKey& b, LessText lessText)
{
    return a.group != b.group ? a.group < b.group : lessText(a.text, b.text);
}

template <bool ascending>
bool lessNatural(std::string_view a, std::string_view b)
{
    return ascending ? kiv::compareNatural(a, b) < 0 : kiv::compareNatural(b, a) < 0;
}

inline uint64_t directed(uint64_t value, bool ascending) { return ascending ? value : ~value; }

struct PathOrderShared
{
    std::unordered_map<const BaseFolderPair*, uint64_t> rankByBaseFolder;
    std::vector<const FolderPair*> chainBuffer; // scratch of one comparison; keeps its capacity
};

template <SelectSide side, bool ascending>
bool lessByPath(PathOrderShared& shared, const SortItem& a, const SortItem& b);
}

template <SelectSide side, bool ascending>
struct LessItemName : RowComparator<LessItemName<side, ascending>>
{
    using RowComparator<LessItemName>::operator();
    // Files and links, then folders, by name; then items absent on the side, then expired rows.
    static TextKey key(const SortItem& item)
    {
        if (!item.obj)
            return {3, {}};
        if (item.obj->isEmpty<side>())
            return {2, {}};
        return {item.kind == ItemKind::folder ? 1u : 0u, item.obj->getItemName<side>().view()};
    }
    static bool lessText(std::string_view a, std::string_view b) { return impl::lessNatural<ascending>(a, b); }
    static bool lessKey(const TextKey& a, const TextKey& b) { return impl::lessByText(a, b, lessText); }
    bool operator()(const SortItem& a, const SortItem& b) const { return lessKey(key(a), key(b)); }
};

// A tree per folder pair: folder pairs by their place in the view's list, in each folder the folder
// itself, its files and links by name, then its subfolders, each with its content.
template <SelectSide side, bool ascending>
class LessRelativeFolder : public RowComparator<LessRelativeFolder<side, ascending>>
{
public:
    using Shared = impl::PathOrderShared;
    using RowComparator<LessRelativeFolder>::operator();

    explicit LessRelativeFolder(const std::vector<FileView::FolderPairEntry>& folderPairs) : shared_(std::make_shared<Shared>())
    {
        for (size_t i = 0; i < folderPairs.size(); ++i)
            shared_->rankByBaseFolder[folderPairs[i].baseFolder] = i;
    }
    bool operator()(const SortItem& a, const SortItem& b) const { return impl::lessByPath<side, ascending>(*shared_, a, b); }

private:
    std::shared_ptr<Shared> shared_; // one per sort: every copy of the comparator uses the same buffer
};

// The same tree order with the folder pairs in the natural order of their base folders' display paths.
template <SelectSide side, bool ascending>
class LessFullPath : public RowComparator<LessFullPath<side, ascending>>
{
public:
    using Shared = impl::PathOrderShared;
    using RowComparator<LessFullPath>::operator();

    explicit LessFullPath(std::vector<FileView::FolderPairEntry> folderPairs);
    bool operator()(const SortItem& a, const SortItem& b) const { return impl::lessByPath<side, ascending>(*shared_, a, b); }

private:
    std::shared_ptr<Shared> shared_;
};

// Files by size, then links, folders, items absent on the side, expired rows.
template <SelectSide side, bool ascending>
struct LessFilesize : RowComparator<LessFilesize<side, ascending>>
{
    using RowComparator<LessFilesize>::operator();
    static SortKey key(const SortItem& item)
    {
        if (!item.obj)
            return {4, 0};
        if (item.obj->isEmpty<side>())
            return {3, 0};
        switch (item.kind)
        {
            case ItemKind::file: return {0, impl::directed(static_cast<const FilePair*>(item.obj)->getFileSize<side>(), ascending)};
            case ItemKind::symlink: return {1, 0};
            case ItemKind::folder: break;
        }
        return {2, 0};
    }
    bool operator()(const SortItem& a, const SortItem& b) const { return key(a) < key(b); }
};

// Files and links by modification time (signed), then folders, items absent on the side, expired rows.
template <SelectSide side, bool ascending>
struct LessFiletime : RowComparator<LessFiletime<side, ascending>>
{
    using RowComparator<LessFiletime>::operator();
    static SortKey key(const SortItem& item)
    {
        if (!item.obj)
            return {3, 0};
        if (item.obj->isEmpty<side>())
            return {2, 0};
        int64_t time = 0;
        switch (item.kind)
        {
            case ItemKind::file: time = static_cast<const FilePair*>(item.obj)->getLastWriteTime<side>(); break;
            case ItemKind::symlink: time = static_cast<const SymlinkPair*>(item.obj)->getLastWriteTime<side>(); break;
            case ItemKind::folder: return {1, 0};
        }
        // the sign bit flipped: unsigned order of the result is the signed order of the times
        return {0, impl::directed(static_cast<uint64_t>(time) ^ (uint64_t{1} << 63), ascending)};
    }
    bool operator()(const SortItem& a, const SortItem& b) const { return key(a) < key(b); }
};

// Files and links by extension (empty first), then folders, items absent on the side, expired rows.
template <SelectSide side, bool ascending>
struct LessExtension : RowComparator<LessExtension<side, ascending>>
{
    using RowComparator<LessExtension>::operator();
    static TextKey key(const SortItem& item)
    {
        if (!item.obj)
            return {3, {}};
        if (item.obj->isEmpty<side>())
            return {2, {}};
        if (item.kind == ItemKind::folder)
            return {1, {}};
        return {0, getExtension(item.obj->getItemName<side>().view())};
    }
    static bool lessText(std::string_view a, std::string_view b) { return impl::lessNatural<ascending>(a, b); }
    bool operator()(const SortItem& a, const SortItem& b) const { return impl::lessByText(key(a), key(b), lessText); }
};

// Categories 1 to 8, then "equal" (0) last; descending 0 first, then 8 down to 1. Expired rows last.
template <bool ascending>
struct LessCategory : RowComparator<LessCategory<ascending>>
{
    using RowComparator<LessCategory>::operator();
    static constexpr uint32_t rankCount = 11;
    static uint32_t rank(const SortItem& item)
    {
        if (!item.obj)
            return rankCount - 1;
        const auto category = static_cast<uint32_t>(item.obj->getCategory());
        if (ascending)
            return category == 0 ? 9 : category; // "equal" after every difference
        return category == 0 ? 0 : 9 - category;
    }
    bool operator()(const SortItem& a, const SortItem& b) const { return rank(a) < rank(b); }
};

// Operations by their value, expired rows last.
template <bool ascending>
struct LessSyncOperation : RowComparator<LessSyncOperation<ascending>>
{
    using RowComparator<LessSyncOperation>::operator();
    static constexpr uint32_t rankCount = 16;
    static uint32_t rank(const SortItem& item)
    {
        if (!item.obj)
            return rankCount - 1;
        const auto op = static_cast<uint32_t>(item.obj->getSyncOperation());
        return ascending ? op : 14 - op;
    }
    bool operator()(const SortItem& a, const SortItem& b) const { return rank(a) < rank(b); }
};

//------------------------------------------------------------------------------------------------

namespace impl
{
// The folder items from the item (when it is one) up to the base folder, nearest first.
inline void appendFolderChain(const SortItem& item, std::vector<const FolderPair*>& chain)
{
    const FolderPair* folder = item.kind == ItemKind::folder ? static_cast<const FolderPair*>(item.obj)
                                                             : getFolderOfContainer(item.obj->parent());
    for (; folder; folder = getFolderOfContainer(folder->parent()))
        chain.push_back(folder);
}

template <SelectSide side, bool ascending>
bool lessByPath(PathOrderShared& shared, const SortItem& a, const SortItem& b)
{
    if (!a.obj)
        return false;
    if (!b.obj)
        return true;

    const BaseFolderPair* baseA = &a.obj->base();
    const BaseFolderPair* baseB = &b.obj->base();
    const auto rankA = shared.rankByBaseFolder.find(baseA);
    if (rankA == shared.rankByBaseFolder.end())
        return false;
    if (baseA != baseB)
    {
        const auto rankB = shared.rankByBaseFolder.find(baseB);
        if (rankB == shared.rankByBaseFolder.end())
            return true;
        if (rankA->second != rankB->second)
            return ascending ? rankA->second < rankB->second : rankA->second > rankB->second;
    }

    std::vector<const FolderPair*>& chain = shared.chainBuffer;
    chain.clear();
    appendFolderChain(a, chain);
    const size_t lenA = chain.size();
    appendFolderChain(b, chain);

    // both chains from the folder below the base folder inward, while they name the same folder
    size_t posA = lenA;
    size_t posB = chain.size();
    while (posA > 0 && posB > lenA && chain[posA - 1] == chain[posB - 1])
    {
        --posA;
        --posB;
    }
    const bool restA = posA > 0;
    const bool restB = posB > lenA;
    if (restA && restB)
    {
        const FolderPair* folderA = chain[posA - 1];
        const FolderPair* folderB = chain[posB - 1];
        const std::weak_ordering cmp = kiv::compareNatural(folderA->getItemName<side>().view(), folderB->getItemName<side>().view());
        if (cmp != 0)
            return ascending ? cmp < 0 : cmp > 0;
        return std::less<const FolderPair*>()(folderA, folderB); // keeps equal-named folders apart, alike in both directions
    }
    if (restA != restB)
        return restB; // the item in the outer folder first: a folder's files before its subfolders

    if (b.kind == ItemKind::folder)
        return false; // the folder itself before its content
    if (a.kind == ItemKind::folder)
        return true;
    const std::weak_ordering cmp = kiv::compareNatural(a.obj->getItemName<side>().view(), b.obj->getItemName<side>().view());
    return ascending ? cmp < 0 : cmp > 0;
}
}
}
