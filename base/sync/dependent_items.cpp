/*
 * Finds the items that two base folders both reach because one folder lies inside or at the other.
 * After comparing devices and path components, it walks the outer tree down to the inner base
 * folder. Both subtrees are then flattened into maps keyed by upper-cased relative path, and one
 * merge pass over the sorted maps reports the shared keys that at least one side writes.
 */
#include "base/sync/dependent_items.h"

#include "base/sync_operation.h"
#include "kiv/unicode_compare.h"

#include <map>

namespace mrq
{
namespace
{
// The parts are views, so the path must outlive them. Empty components are dropped: with / as
// separator, "/a//b/" gives a and b.
std::vector<std::string_view> splitPath(const AfsPath& path)
{
    std::vector<std::string_view> parts;
    std::string_view rest = path.value.view();
    while (!rest.empty())
    {
        const size_t pos = rest.find(kiv::FILE_NAME_SEPARATOR);
        const std::string_view part = rest.substr(0, pos);
        if (!part.empty())
            parts.push_back(part);
        // npos + 1 wraps to 0, so without this break nothing would be removed and the loop would
        // not end.
        if (pos == std::string_view::npos)
            break;
        rest.remove_prefix(pos + 1);
    }
    return parts;
}

const PathString& nameOn(const FileSystemObject& item, SelectSide side)
{
    return side == SelectSide::left ? item.getItemName<SelectSide::left>() : item.getItemName<SelectSide::right>();
}

// Upper-cased path below the start container => the first item with it (case variants collapse to one).
using KeyedItems = std::map<Utf8String, const FileSystemObject*>;

void collect(const ContainerObject& con, SelectSide side, const Utf8String& prefix, KeyedItems& items)
{
    const auto add = [&](const FileSystemObject& item) -> Utf8String
    {
        Utf8String key = prefix;
        key += kiv::getUpperCase(nameOn(item, side));
        items.emplace(key, &item);
        // Added after the insert: the stored key ends in the bare name, the returned text is the
        // prefix for children. Folder "a" is stored as "A", its file "b" as "A/B" (separator /).
        key += Utf8String(std::string(1, kiv::FILE_NAME_SEPARATOR));
        return key;
    };
    for (FilePair* file : con.files())
        add(*file);
    for (SymlinkPair* link : con.symlinks())
        add(*link);
    for (FolderPair* folder : con.subfolders())
        collect(*folder, side, add(*folder), items);
}

bool writesOn(const FileSystemObject& item, SelectSide side)
{
    return getWrittenSide(item.getSyncOperation()) == side;
}
}

void findDependentItems(const BaseFolderPair& baseA, SelectSide sideX, const BaseFolderPair& baseB, SelectSide sideY,
                        std::vector<ItemSide>& hits)
{
    const AbstractPath& pathA = sideX == SelectSide::left ? baseA.getFolderPath<SelectSide::left>() : baseA.getFolderPath<SelectSide::right>();
    const AbstractPath& pathB = sideY == SelectSide::left ? baseB.getFolderPath<SelectSide::left>() : baseB.getFolderPath<SelectSide::right>();
    if (AFS::isNullDevice(pathA) || AFS::compareDevice(pathA.afsDevice.ref(), pathB.afsDevice.ref()) != std::weak_ordering::equivalent)
        return;
    // Makes A the pair with the shorter path, the candidate for the outer folder. The strict
    // comparison keeps the swapped call from swapping back.
    if (pathB.afsPath.value.size() < pathA.afsPath.value.size())
        return findDependentItems(baseB, sideY, baseA, sideX, hits);

    const std::vector<std::string_view> partsA = splitPath(pathA.afsPath);
    const std::vector<std::string_view> partsB = splitPath(pathB.afsPath);
    if (partsB.size() < partsA.size())
        return;
    // Whole components are compared, not text prefixes, so /data is not taken for a parent of
    // /database.
    for (size_t i = 0; i < partsA.size(); ++i)
        if (!kiv::equalNoCase(partsA[i], partsB[i]))
            return;

    // down A's tree to where B's base folder lies; names differing only in case are all followed
    std::vector<const ContainerObject*> containers{&baseA};
    // With A = /data and B = /data/x/y this takes two steps, x then y. Equal paths take none and
    // leave A's base folder; a step without a match empties the list, and no hits follow.
    for (size_t i = partsA.size(); i < partsB.size(); ++i)
    {
        std::vector<const ContainerObject*> next;
        for (const ContainerObject* con : containers)
            for (FolderPair* folder : con->subfolders())
                if (kiv::equalNoCase(nameOn(*folder, sideX).view(), partsB[i]))
                    next.push_back(folder);
        containers.swap(next);
    }

    KeyedItems itemsA;
    for (const ContainerObject* con : containers)
        collect(*con, sideX, Utf8String(), itemsA);
    KeyedItems itemsB;
    collect(baseB, sideY, Utf8String(), itemsB);

    auto itA = itemsA.begin();
    auto itB = itemsB.begin();
    while (itA != itemsA.end() && itB != itemsB.end())
        if (itA->first < itB->first)
            ++itA;
        else if (itB->first < itA->first)
            ++itB;
        else
        {
            if (writesOn(*itA->second, sideX) || writesOn(*itB->second, sideY))
            {
                hits.emplace_back(itA->second, sideX);
                hits.emplace_back(itB->second, sideY);
            }
            ++itA;
            ++itB;
        }
}
}
