#include "base/type_clash.h"

#include "base/model_update.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <vector>

namespace mrq
{
namespace
{
enum class ItemKind
{
    file,
    link,
    folder,
};

struct Entry
{
    FileSystemObject* item;
    ItemKind kind;
};

// The item that would be created on a side and the item of another kind that stays there.
struct Clash
{
    Entry created;
    Entry staying;
    SelectSide side;
};

template <SelectSide side>
bool createsOn(const FileSystemObject& item)
{
    const SyncOperation op = item.getSyncOperation();
    if constexpr (side == SelectSide::left)
        return op == SyncOperation::createNewLeft || op == SyncOperation::moveLeftTo;
    else
        return op == SyncOperation::createNewRight || op == SyncOperation::moveRightTo;
}

// Deletions and moves away run before anything takes a name, so such an item frees it in time.
template <SelectSide side>
bool leaves(const FileSystemObject& item)
{
    const SyncOperation op = item.getSyncOperation();
    if constexpr (side == SelectSide::left)
        return op == SyncOperation::deleteLeft || op == SyncOperation::moveLeftFrom;
    else
        return op == SyncOperation::deleteRight || op == SyncOperation::moveRightFrom;
}

template <class Fun>
void forEachChild(ContainerObject& con, Fun fun)
{
    for (FilePair* file : con.files())
        fun(Entry{file, ItemKind::file});
    for (SymlinkPair* link : con.symlinks())
        fun(Entry{link, ItemKind::link});
    for (FolderPair* folder : con.subfolders())
        fun(Entry{folder, ItemKind::folder});
}

unsigned kindBit(ItemKind kind) { return 1u << static_cast<unsigned>(kind); }

template <SelectSide side>
void findClashes(ContainerObject& con, std::vector<Clash>& clashes)
{
    std::vector<Entry> created;
    std::vector<Entry> staying;
    unsigned createdKinds = 0;
    unsigned stayingKinds = 0;
    forEachChild(con, [&](const Entry& e)
    {
        if (e.item->isEmpty<side>())
        {
            if (createsOn<side>(*e.item))
            {
                created.push_back(e);
                createdKinds |= kindBit(e.kind);
            }
        }
        else if (!leaves<side>(*e.item))
        {
            staying.push_back(e);
            stayingKinds |= kindBit(e.kind);
        }
    });
    // the common cases: nothing new on this side, a side still empty, new files among files only
    if (createdKinds == 0 || stayingKinds == 0 || (createdKinds == stayingKinds && (createdKinds & (createdKinds - 1)) == 0))
        return;

    // The shorter list is sorted and the longer one looks its names up: a first run into a full folder
    // sorts the few new items only.
    const auto nameLess = [](const Entry& lhs, const Entry& rhs)
    { return kiv::compareNoCase(lhs.item->getItemName<side>().view(), rhs.item->getItemName<side>().view()) < 0; };
    const bool sortCreated = created.size() <= staying.size();
    std::vector<Entry>& sorted = sortCreated ? created : staying;
    std::sort(sorted.begin(), sorted.end(), nameLess);
    for (const Entry& probe : sortCreated ? staying : created)
    {
        const auto [first, last] = std::equal_range(sorted.begin(), sorted.end(), probe, nameLess);
        for (auto it = first; it != last; ++it)
            if (it->kind != probe.kind)
                clashes.push_back(sortCreated ? Clash{*it, probe, side} : Clash{probe, *it, side});
    }
}

std::wstring kindText(ItemKind kind)
{
    switch (kind)
    {
        case ItemKind::file:
            return kiv::translate(L"a file");
        case ItemKind::link:
            return kiv::translate(L"a symbolic link");
        case ItemKind::folder:
            break;
    }
    return kiv::translate(L"a folder");
}

Utf8String clashText(const FileSystemObject& item, const Clash& clash)
{
    const bool createdOnLeft = clash.side == SelectSide::left;
    const ItemKind leftKind = createdOnLeft ? clash.staying.kind : clash.created.kind;
    const ItemKind rightKind = createdOnLeft ? clash.created.kind : clash.staying.kind;
    const PathString& name = createdOnLeft ? item.getItemName<SelectSide::left>() : item.getItemName<SelectSide::right>();

    std::wstring text = kiv::replaceCopy(kiv::translate(L"The name %x is used by %y on the left side and by %z on the right side."),
                                         L"%x", kiv::quotePath(name));
    kiv::replace(text, L"%y", kindText(leftKind));
    kiv::replace(text, L"%z", kindText(rightKind));
    return kiv::utfConvert<Utf8String>(text);
}

void setClashConflicts(const Clash& clash)
{
    // What would be created gives up its whole subtree: a folder that cannot be made cannot take content.
    const Utf8String createdText = clashText(*clash.created.item, clash);
    clash.created.item->setSyncDirConflict(createdText);
    if (clash.created.kind == ItemKind::folder)
        setConflictRecursive(createdText, static_cast<FolderPair&>(*clash.created.item));

    // The item in the way is shown as the other half of the conflict where it is its side's alone.
    FileSystemObject& staying = *clash.staying.item;
    if (clash.side == SelectSide::left ? staying.isEmpty<SelectSide::right>() : staying.isEmpty<SelectSide::left>())
        staying.setSyncDirConflict(clashText(staying, clash));
}
}

void setTypeClashConflicts(ContainerObject& con)
{
    // Items of one kind cannot clash with each other: most folders hold files only.
    const int kinds = int{!con.files().empty()} + int{!con.symlinks().empty()} + int{!con.subfolders().empty()};
    if (kinds >= 2)
    {
        std::vector<Clash> clashes;
        // Both sides are looked at before anything changes: a conflict set for one side must not hide
        // that the same item would also be created on the other.
        findClashes<SelectSide::left>(con, clashes);
        findClashes<SelectSide::right>(con, clashes);
        for (const Clash& clash : clashes)
            setClashConflicts(clash);
    }

    // Below a folder that exists on one side only, nothing can meet an item of the other side.
    for (FolderPair* folder : con.subfolders())
        if (!folder->isEmpty<SelectSide::left>() && !folder->isEmpty<SelectSide::right>())
            setTypeClashConflicts(*folder);
}
}
