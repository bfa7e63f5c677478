#include "base/compare/folder_merge.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace mrq
{
namespace
{
bool isTrimmedSpace(char c) { return c == ' ' || (9 <= c && c <= 13); }

Utf8String normalName(std::string_view itemName) { return kiv::getUnicodeNormalForm(Utf8String(itemName)); }

// Appends the trimmed name's key, without a copy of the name for ASCII.
void appendMatchKey(Utf8String& keys, std::string_view name)
{
    while (!name.empty() && isTrimmedSpace(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && isTrimmedSpace(name.back()))
        name.remove_suffix(1);
    kiv::appendUpperCase(keys, name);
}

// The tree's own copy of a scanned name: the scan goes once it is merged.
PathString treeName(std::string_view name) { return PathString::keptCopy(name); }

template <class Value>
struct MergeEntry
{
    std::string_view key; // in the level's key buffer
    std::string_view name;
    Value* value;
    SelectSide side;
    size_t keyEnd = 0; // where the key ends in the buffer, until the buffer is complete
    uint64_t keyHead = 0; // the key's first bytes as a number that orders as they do

    // Most keys of a level differ in their first bytes: a compare of numbers then decides.
    bool operator<(const MergeEntry& other) const { return keyHead != other.keyHead ? keyHead < other.keyHead : key < other.key; }
    bool sameKey(const MergeEntry& other) const { return keyHead == other.keyHead && key == other.key; }
};

// The first eight bytes, the first one highest, zeros after a shorter key: equal heads leave the order
// to the whole keys.
uint64_t keyHeadOf(std::string_view key)
{
    uint64_t head = 0;
    for (size_t i = 0; i < sizeof(head); ++i)
        head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
    return head;
}

Utf8String clashText(std::string_view itemName)
{
    return kiv::utfConvert<Utf8String>(kiv::replaceCopy(kiv::translate(L"The name %x is used by more than one item in the folder."),
                                                        L"%x", kiv::quotePath(PathString(itemName))));
}

// add(name, value*) for each item, in the scan's order.
template <class Attributes, class Add>
void forEachScanned(const ScannedItems<Attributes>& items, Add add)
{
    for (const auto& [name, attributes] : items)
        add(name, &attributes);
}
template <class Add>
void forEachScanned(decltype(ScannedFolder::folders)& folders, Add add)
{
    for (auto& [name, sub] : folders)
        add(std::string_view(name), &sub);
}

// Matches one kind of item of one folder level. onBoth(leftEntry, rightEntry), onOneSide(entry),
// onClash(entry, description). keys: the buffer that holds the level's keys, one after another, while
// the match runs: a key is not a heap block of its own, and a buffer kept for the next level is
// seldom grown again.
template <class Value, class Items, class OnBoth, class OnOneSide, class OnClash>
void mergeByName(Items& left, Items& right, Utf8String& keys, OnBoth onBoth, OnOneSide onOneSide, OnClash onClash)
{
    using Entry = MergeEntry<Value>;
    std::vector<Entry> entries;
    entries.reserve(left.size() + right.size());
    keys.clear();
    const auto addEntry = [&](SelectSide side)
    {
        return [&entries, &keys, side](std::string_view name, Value* value)
        {
            appendMatchKey(keys, name);
            entries.push_back({{}, name, value, side, keys.size()});
        };
    };
    forEachScanned(left, addEntry(SelectSide::left));
    forEachScanned(right, addEntry(SelectSide::right));
    size_t keyBegin = 0; // the buffer has stopped moving
    for (Entry& entry : entries)
    {
        entry.key = std::string_view(keys.data() + keyBegin, entry.keyEnd - keyBegin);
        entry.keyHead = keyHeadOf(entry.key);
        keyBegin = entry.keyEnd;
    }

    std::sort(entries.begin(), entries.end());

    // Applies the one-to-one, one-to-none and none-to-one rules; anything else is handed to onRest.
    const auto resolveRun = [&](auto first, auto last, auto onRest)
    {
        const Entry* leftEntry = nullptr;
        const Entry* rightEntry = nullptr;
        size_t leftCount = 0;
        size_t rightCount = 0;
        for (auto it = first; it != last; ++it)
            if (it->side == SelectSide::left)
            {
                leftEntry = &*it;
                ++leftCount;
            }
            else
            {
                rightEntry = &*it;
                ++rightCount;
            }
        if (leftCount == 1 && rightCount == 1)
            onBoth(*leftEntry, *rightEntry);
        else if (leftCount + rightCount == 1)
            onOneSide(leftCount == 1 ? *leftEntry : *rightEntry);
        else
            onRest(first, last);
    };

    const auto byNormalForm = [&](auto first, auto last)
    {
        // Only names equal in their normal form clash; case variants on one side stay apart.
        std::vector<std::pair<Utf8String, const Entry*>> run;
        for (auto it = first; it != last; ++it)
            run.emplace_back(normalName(it->name), &*it);
        // Ties by the stored bytes, so which name a clash text quotes does not depend on hash order.
        std::sort(run.begin(), run.end(), [](const auto& lhs, const auto& rhs)
        {
            return lhs.first != rhs.first ? lhs.first < rhs.first : lhs.second->name < rhs.second->name;
        });

        for (auto sub = run.begin(); sub != run.end();)
        {
            const auto subEnd = std::find_if(sub, run.end(), [&](const auto& e) { return e.first != sub->first; });
            std::vector<Entry> subRun;
            for (auto it = sub; it != subEnd; ++it)
                subRun.push_back(*it->second);
            resolveRun(subRun.begin(), subRun.end(), [&](auto clashFirst, auto clashLast)
            {
                const Utf8String description = clashText(clashFirst->name);
                for (auto it = clashFirst; it != clashLast; ++it)
                    onClash(*it, description);
            });
            sub = subEnd;
        }
    };

    for (auto run = entries.begin(); run != entries.end();)
    {
        const auto runEnd = std::find_if(run + 1, entries.end(), [&](const Entry& e) { return !e.sameKey(*run); });
        resolveRun(run, runEnd, byNormalForm);
        run = runEnd;
    }
}

struct ScannedCount
{
    size_t files = 0;
    size_t symlinks = 0;
};

ScannedCount countScanned(const ScannedFolder& folder)
{
    ScannedCount count{folder.files.size(), folder.symlinks.size()};
    for (const auto& [name, sub] : folder.folders)
    {
        const ScannedCount below = countScanned(sub.content);
        count.files += below.files;
        count.symlinks += below.symlinks;
    }
    return count;
}

class LevelMerger
{
public:
    LevelMerger(const MergeInput& input, ItemsToCompare& toCompare, bool releaseLeft = false, bool releaseRight = false, bool sameScan = false) :
        input_(input), toCompare_(toCompare), releaseLeft_(releaseLeft), releaseRight_(releaseRight), sameScan_(sameScan)
    {
    }

    void mergeLevel(ScannedFolder& left, ScannedFolder& right, const Utf8String* inheritedError, ContainerObject& output)
    {
        // Most items are on both sides: the larger side is what most levels need, made once.
        output.reserveLists(std::max(left.files.size(), right.files.size()), std::max(left.symlinks.size(), right.symlinks.size()),
                            std::max(left.folders.size(), right.folders.size()));
        mergeByName<const FileAttributes>(left.files, right.files, itemKeys_,
                    [&](const auto& l, const auto& r)
                    {
                        const auto [nameLeft, nameRight] = treeNames(l, r);
                        FilePair& file = output.addFile(nameLeft, *l.value, nameRight, *r.value);
                        if (!applyError(file, inheritedError))
                            toCompare_.files.push_back(&file);
                    },
                    [&](const auto& e) { applyError(addFile(output, e), inheritedError); },
                    [&](const auto& e, const Utf8String& description) { markInactiveConflict(addFile(output, e), description); });

        mergeByName<const LinkAttributes>(left.symlinks, right.symlinks, itemKeys_,
                    [&](const auto& l, const auto& r)
                    {
                        const auto [nameLeft, nameRight] = treeNames(l, r);
                        SymlinkPair& link = output.addSymlink(nameLeft, *l.value, nameRight, *r.value);
                        if (!applyError(link, inheritedError))
                            toCompare_.symlinks.push_back(&link);
                    },
                    [&](const auto& e) { applyError(addSymlink(output, e), inheritedError); },
                    [&](const auto& e, const Utf8String& description) { markInactiveConflict(addSymlink(output, e), description); });

        Utf8String folderKeys; // alive while the levels below are merged
        mergeByName<ScannedFolder::Subfolder>(left.folders, right.folders, folderKeys,
                    [&](const auto& l, const auto& r)
                    {
                        const auto [nameLeft, nameRight] = treeNames(l, r);
                        FolderPair& folder = output.addFolder(nameLeft, FolderAttributes{l.value->followedLink}, nameRight,
                                                              FolderAttributes{r.value->followedLink});
                        const Utf8String* error = applyError(folder, inheritedError);
                        mergeLevel(l.value->content, r.value->content, error, folder);
                    },
                    [&](const auto& e)
                    {
                        FolderPair& folder = addFolder(output, e);
                        const Utf8String* error = applyError(folder, inheritedError);
                        addOneSided(e.side, e.value->content, error, folder);
                    },
                    [&](const auto& e, const Utf8String& description)
                    {
                        FolderPair& folder = addFolder(output, e);
                        markInactiveConflict(folder, description);
                        addOneSided(e.side, e.value->content, &description, folder);
                    });
        output.shrinkLists(); // the tree is kept for as long as the result is shown
        // Both sides may be one scan: it is emptied only once both are merged.
        if (releaseLeft_)
            release(left);
        if (releaseRight_)
            release(right);
    }

private:
    // A name spelled alike on both sides is one buffer of the tree's.
    template <class Entry>
    static std::pair<PathString, PathString> treeNames(const Entry& l, const Entry& r)
    {
        PathString nameLeft = treeName(l.name);
        PathString nameRight = r.name == l.name ? nameLeft : treeName(r.name);
        return {std::move(nameLeft), std::move(nameRight)};
    }

    template <class Entry>
    static FilePair& addFile(ContainerObject& output, const Entry& e)
    {
        return e.side == SelectSide::left ? output.addFileLeftOnly(treeName(e.name), *e.value) : output.addFileRightOnly(treeName(e.name), *e.value);
    }
    template <class Entry>
    static SymlinkPair& addSymlink(ContainerObject& output, const Entry& e)
    {
        return e.side == SelectSide::left ? output.addSymlinkLeftOnly(treeName(e.name), *e.value) : output.addSymlinkRightOnly(treeName(e.name), *e.value);
    }
    template <class Entry>
    static FolderPair& addFolder(ContainerObject& output, const Entry& e)
    {
        const FolderAttributes attr{e.value->followedLink};
        return e.side == SelectSide::left ? output.addFolderLeftOnly(treeName(e.name), attr) : output.addFolderRightOnly(treeName(e.name), attr);
    }

    static void markInactiveConflict(FileSystemObject& item, const Utf8String& description)
    {
        item.setActive(false);
        item.markCategoryConflict(description);
    }

    // The error that applies to the new item, which is then an inactive conflict; null when none.
    const Utf8String* applyError(FileSystemObject& item, const Utf8String* inheritedError)
    {
        const Utf8String* error = inheritedError ? inheritedError : findItemError(item);
        if (error)
            markInactiveConflict(item, *error);
        return error;
    }

    const Utf8String* findItemError(const FileSystemObject& item) const
    {
        if (!input_.failedReadsLeft.empty())
            if (auto it = input_.failedReadsLeft.find(item.getRelativePath<SelectSide::left>()); it != input_.failedReadsLeft.end())
                return &it->second;
        if (!input_.failedReadsRight.empty())
            if (auto it = input_.failedReadsRight.find(item.getRelativePath<SelectSide::right>()); it != input_.failedReadsRight.end())
                return &it->second;
        return nullptr;
    }

    // Only the failed reads of the item's own side count for a one-sided subtree.
    const Utf8String* findOneSidedError(const FileSystemObject& item, SelectSide side) const
    {
        const ReadErrorMap& errors = side == SelectSide::left ? input_.failedReadsLeft : input_.failedReadsRight;
        if (errors.empty())
            return nullptr;
        const auto it = errors.find(side == SelectSide::left ? item.getRelativePath<SelectSide::left>() : item.getRelativePath<SelectSide::right>());
        return it != errors.end() ? &it->second : nullptr;
    }

    template <class Value, class Items>
    static auto sortedNoCase(Items& items)
    {
        std::vector<std::pair<std::string_view, Value*>> sorted;
        sorted.reserve(items.size());
        forEachScanned(items, [&](std::string_view name, Value* value) { sorted.emplace_back(name, value); });
        std::sort(sorted.begin(), sorted.end(), [](const auto& lhs, const auto& rhs) { return kiv::compareNoCase(lhs.first, rhs.first) < 0; });
        return sorted;
    }

    void addOneSided(SelectSide side, ScannedFolder& folder, const Utf8String* inheritedError, ContainerObject& output)
    {
        const auto applyOneSided = [&](FileSystemObject& item)
        {
            const Utf8String* error = inheritedError ? inheritedError : findOneSidedError(item, side);
            if (error)
                markInactiveConflict(item, *error);
            return error;
        };
        for (const auto& [name, attr] : sortedNoCase<const FileAttributes>(folder.files))
            applyOneSided(side == SelectSide::left ? output.addFileLeftOnly(treeName(name), *attr) : output.addFileRightOnly(treeName(name), *attr));
        for (const auto& [name, attr] : sortedNoCase<const LinkAttributes>(folder.symlinks))
            applyOneSided(side == SelectSide::left ? output.addSymlinkLeftOnly(treeName(name), *attr) : output.addSymlinkRightOnly(treeName(name), *attr));
        for (const auto& [name, sub] : sortedNoCase<ScannedFolder::Subfolder>(folder.folders))
        {
            const FolderAttributes attr{sub->followedLink};
            FolderPair& child = side == SelectSide::left ? output.addFolderLeftOnly(treeName(name), attr) : output.addFolderRightOnly(treeName(name), attr);
            addOneSided(side, sub->content, applyOneSided(child), child);
        }
        output.shrinkLists();
        // A scan merged with itself can reach one subtree once from each side: it goes with its level.
        if (!sameScan_ && (side == SelectSide::left ? releaseLeft_ : releaseRight_))
            release(folder);
    }

    // The scan's listings are in scan memory, which goes back to the system as they go.
    static void release(ScannedFolder& folder) { folder = ScannedFolder(); }

    const MergeInput& input_;
    ItemsToCompare& toCompare_;
    Utf8String itemKeys_; // the files' and links' keys of the level being merged
    const bool releaseLeft_;
    const bool releaseRight_;
    const bool sameScan_;
};
}

Utf8String matchKey(const PathString& itemName)
{
    Utf8String key;
    appendMatchKey(key, itemName.view());
    return key;
}

void mergeFolderLevel(ScannedFolder& left, ScannedFolder& right, const MergeInput& input, const Utf8String* inheritedError,
                      ContainerObject& output, ItemsToCompare& toCompare, ScanRelease release)
{
    // A pair takes an item of each side, so the smaller side bounds the lists: they are made once,
    // not doubled while the tree grows (at a million pairs a doubling holds 12 MB for a moment).
    const ScannedCount countLeft = countScanned(left);
    const ScannedCount countRight = &left == &right ? countLeft : countScanned(right);
    toCompare.files.reserve(toCompare.files.size() + std::min(countLeft.files, countRight.files));
    toCompare.symlinks.reserve(toCompare.symlinks.size() + std::min(countLeft.symlinks, countRight.symlinks));

    LevelMerger(input, toCompare, release.left, release.right, &left == &right).mergeLevel(left, right, inheritedError, output);
}
}
