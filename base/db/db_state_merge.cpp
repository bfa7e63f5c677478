#include "base/db/db_state_merge.h"

#include "base/db/db_stream.h"
#include "base/path_filter.h"
#include "kiv/file_path.h"
#include "kiv/unicode_compare.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace mrq::impl
{
namespace
{
// The stored blocks are not in the form this system writes: the long way decides.
struct ForeignForm {};

bool isInSync(const FileSystemObject& item) { return item.getCategory() == CompareCategory::equal; }

bool isAscii(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isNormalForm(std::string_view name) { return isAscii(name) || kiv::getUnicodeNormalFormNonAscii(PathString(name), false).view() == name; }

// The item's name itself where it is its own normal form, as every ASCII name is: no copy of it is
// touched for each item of the tree. Other normal forms are kept in normalForms.
template <SelectSide side>
std::string_view keyOf(const FileSystemObject& item, std::vector<PathString>& normalForms)
{
    const PathString& name = item.getItemName<side>();
    if (isAscii(name.view()))
        return name.view();
    normalForms.push_back(kiv::getUnicodeNormalFormNonAscii(name, false));
    return normalForms.back().view(); // the text stays where it is when the list grows
}

// What the long way reads as the same names: sorted by bytes, each once, in normal form.
class NameOrder
{
public:
    void check(std::string_view name)
    {
        if ((started_ && !(last_ < name)) || !isNormalForm(name))
            throw ForeignForm();
        started_ = true;
        last_ = name;
    }

private:
    bool started_ = false;
    std::string last_; // the reader's view of a name lasts only until its next one
};

// A comparison item under its state key; a name-only difference puts one item under two keys.
template <class Item>
struct KeyedItem
{
    std::string_view key;
    const Item* item;
    bool inSync;
};

template <class Item>
struct KeyedItems
{
    std::vector<KeyedItem<Item>> items;
    std::vector<PathString> normalForms; // the keys that are not the items' names
};

// In key order, and among equal keys in list order: the first item of a key is the one the updater
// maps it to, the last one in sync the one whose record it keeps.
template <class Item>
KeyedItems<Item> keyedItems(const std::vector<Item*>& items)
{
    KeyedItems<Item> keyed;
    keyed.items.reserve(items.size());
    for (const Item* item : items)
    {
        if (item->isEmpty())
            continue;
        const bool inSync = isInSync(*item);
        const std::string_view keyL = keyOf<SelectSide::left>(*item, keyed.normalForms);
        if (!inSync)
            if (const std::string_view keyR = keyOf<SelectSide::right>(*item, keyed.normalForms); keyR != keyL)
                keyed.items.push_back({keyR, item, false});
        keyed.items.push_back({keyL, item, inSync});
    }
    // The comparison lists most folders' items in this order already: checking it spares the sort.
    const auto byKey = [](const auto& lhs, const auto& rhs) { return lhs.key < rhs.key; };
    if (!std::is_sorted(keyed.items.begin(), keyed.items.end(), byKey))
        std::stable_sort(keyed.items.begin(), keyed.items.end(), byKey);
    return keyed;
}

struct FileRecords
{
    using Item = FilePair;
    using Record = InSyncFile;
    static const auto& items(const ContainerObject& container) { return container.files(); }
    static Record read(RecordReader& in) { return in.readFile(); }
    static void write(BlockWriter& out, std::string_view name, const Record& file) { out.writeFile(name, file); }
    static Record recordOf(const FilePair& file, CompareVariant cmpVar)
    {
        return {file.getLastWriteTime<SelectSide::left>(), file.getFilePrint<SelectSide::left>(), file.getLastWriteTime<SelectSide::right>(),
                file.getFilePrint<SelectSide::right>(), cmpVar, file.getFileSize<SelectSide::left>()};
    }
};

struct SymlinkRecords
{
    using Item = SymlinkPair;
    using Record = InSyncSymlink;
    static const auto& items(const ContainerObject& container) { return container.symlinks(); }
    static Record read(RecordReader& in) { return in.readSymlink(); }
    static void write(BlockWriter& out, std::string_view name, const Record& link) { out.writeSymlink(name, link); }
    static Record recordOf(const SymlinkPair& link, CompareVariant cmpVar)
    {
        return {link.getLastWriteTime<SelectSide::left>(), link.getLastWriteTime<SelectSide::right>(), cmpVar};
    }
};

// The stored records of one kind of one level, read one at a time as the merge reaches them.
template <class Records>
class StoredRecords
{
public:
    // stored: the level has a record to read.
    StoredRecords(RecordReader& in, bool stored) : in_(in), unread_(stored ? in.readCount() : 0) { next(); }

    const std::pair<std::string_view, typename Records::Record>* current() const { return current_ ? &*current_ : nullptr; }

    void next()
    {
        current_.reset();
        if (unread_ == 0) // a damaged count fails at the end of the block, not here
            return;
        --unread_;
        const std::string_view name = in_.readName();
        order_.check(name);
        current_.emplace(name, Records::read(in_));
    }

private:
    RecordReader& in_;
    int32_t unread_;
    NameOrder order_;
    std::optional<std::pair<std::string_view, typename Records::Record>> current_;
};

// How a stored level below a folder without a comparison item goes on.
enum class Unmatched
{
    drop,        // the folder's record goes, with all below it
    copy,        // the filter leaves everything below as it is
    dropInScope, // the records below that the filter includes go
};

class StateMerger
{
public:
    // stored: compressed blocks. checkUnchanged: the merge first only checks that it would write the
    // stored blocks, reading them once for both.
    StateMerger(const BaseFolderPair& baseFolder, const BlockViews& stored, bool exchangeSides, Blocks& merged, bool checkUnchanged) :
        filter_(*baseFolder.getFilter()), cmpVar_(baseFolder.getCompVariant()), in_(stored, exchangeSides, BlockReader::Inflate()),
        out_(checkUnchanged ? BlockWriter(merged, stored, in_) : BlockWriter(merged))
    {
    }

    // stored: the level has a record to read.
    void mergeLevel(const ContainerObject& container, const PathString& relPath, bool stored, int depth)
    {
        if (stored && depth > MAX_IN_SYNC_FOLDER_DEPTH)
            throw ForeignForm(); // the parser's error, reported the long way
        mergeRecords<FileRecords>(container, relPath, stored);
        mergeRecords<SymlinkRecords>(container, relPath, stored);
        mergeFolders(container, relPath, stored, depth);
    }

    bool allRead() const { return in_.allRead(); }
    bool finish() { return out_.finish(); }

private:
    template <class Records>
    void mergeRecords(const ContainerObject& container, const PathString& relPath, bool stored)
    {
        StoredRecords<Records> storedRecords(in_, stored);
        const KeyedItems<typename Records::Item> keyed = keyedItems(Records::items(container));
        const std::vector<KeyedItem<typename Records::Item>>& items = keyed.items;

        // Written as they are merged: the level's count comes first in its block, but only its value waits.
        const size_t countOffset = out_.reserveCount();
        size_t count = 0;
        const auto write = [&](std::string_view name, const typename Records::Record& record)
        {
            Records::write(out_, name, record);
            ++count;
        };
        for (auto itItem = items.begin(); storedRecords.current() || itItem != items.end();)
        {
            const auto* storedRecord = storedRecords.current();
            if (itItem == items.end() || (storedRecord && storedRecord->first < itItem->key))
            {
                // a record without an item: kept only where the filter would not have shown the item
                if (!passFile(kiv::appendPath(relPath, PathString(storedRecord->first))))
                    write(storedRecord->first, storedRecord->second);
                storedRecords.next();
            }
            else
            {
                const std::string_view key = itItem->key;
                const typename Records::Item* lastInSync = nullptr;
                for (; itItem != items.end() && itItem->key == key; ++itItem)
                    if (itItem->inSync)
                        lastInSync = itItem->item;
                const bool hasRecord = storedRecord && storedRecord->first == key;
                if (lastInSync)
                    write(key, Records::recordOf(*lastInSync, cmpVar_));
                else if (hasRecord)
                    write(storedRecord->first, storedRecord->second);
                if (hasRecord)
                    storedRecords.next();
            }
        }
        out_.fillCount(countOffset, count);
    }

    void mergeFolders(const ContainerObject& container, const PathString& relPath, bool stored, int depth)
    {
        const KeyedItems<FolderPair> keyed = keyedItems(container.subfolders());
        const std::vector<KeyedItem<FolderPair>>& items = keyed.items;
        const size_t countOffset = out_.reserveCount();
        size_t count = 0;

        // A stored folder's name comes only after the level below the one before it.
        const int32_t storedCount = stored ? in_.readCount() : 0;
        int32_t storedRead = 0;
        NameOrder order;
        std::optional<std::string> storedName; // read before the levels below it
        auto nextStoredName = [&]
        {
            if (!storedName && storedRead < storedCount)
            {
                storedName.emplace(in_.readName());
                order.check(*storedName);
                ++storedRead;
            }
        };

        for (auto itItem = items.begin();;)
        {
            nextStoredName();
            if (!storedName && itItem == items.end())
                break;
            if (itItem == items.end() || (storedName && *storedName < itItem->key))
            {
                const PathString subRelPath = kiv::appendPath(relPath, PathString(*storedName));
                bool childItemMightMatch = true;
                const bool removed = passFolder(subRelPath, childItemMightMatch);
                if (!removed)
                {
                    out_.writeName(*storedName);
                    ++count;
                }
                storedName.reset();
                walkUnmatched(removed ? Unmatched::drop : childItemMightMatch ? Unmatched::dropInScope : Unmatched::copy,
                              kiv::appendSeparator(subRelPath), depth + 1);
                continue;
            }

            const std::string_view key = itItem->key;
            const FolderPair& mapped = *itItem->item;
            bool needsRecord = false;
            for (; itItem != items.end() && itItem->key == key; ++itItem)
                needsRecord |= itItem->inSync;
            const bool hasRecord = storedName && *storedName == key;
            if (hasRecord || needsRecord) // a folder not in sync gets no new record
            {
                out_.writeName(key);
                ++count;
                mergeLevel(mapped, kiv::appendPath(relPath, PathString(key)), hasRecord, depth + 1);
            }
            if (hasRecord)
                storedName.reset();
        }
        out_.fillCount(countOffset, count);
    }

    // A stored level below a folder record that has no comparison item; relPathPrefix ends with the separator.
    void walkUnmatched(Unmatched how, const PathString& relPathPrefix, int depth)
    {
        if (depth > MAX_IN_SYNC_FOLDER_DEPTH)
            throw ForeignForm();
        walkUnmatchedRecords<FileRecords>(how, relPathPrefix);
        walkUnmatchedRecords<SymlinkRecords>(how, relPathPrefix);

        NameOrder order;
        const size_t countOffset = how == Unmatched::drop ? 0 : out_.reserveCount();
        size_t count = 0;
        for (int32_t i = in_.readCount(); i > 0; --i)
        {
            const std::string_view name = in_.readName();
            order.check(name);
            const PathString subRelPath = relPathPrefix + PathString(name);
            Unmatched below = how;
            if (how == Unmatched::dropInScope)
            {
                bool childItemMightMatch = true;
                below = passFolder(subRelPath, childItemMightMatch) ? Unmatched::drop : childItemMightMatch ? Unmatched::dropInScope : Unmatched::copy;
            }
            if (below != Unmatched::drop)
            {
                out_.writeName(name);
                ++count;
            }
            walkUnmatched(below, kiv::appendSeparator(subRelPath), depth + 1);
        }
        if (how != Unmatched::drop)
            out_.fillCount(countOffset, count);
    }

    template <class Records>
    void walkUnmatchedRecords(Unmatched how, const PathString& relPathPrefix)
    {
        NameOrder order;
        std::vector<std::pair<std::string, typename Records::Record>> kept;
        for (int32_t i = in_.readCount(); i > 0; --i)
        {
            const std::string_view name = in_.readName();
            order.check(name);
            const typename Records::Record record = Records::read(in_);
            if (how == Unmatched::copy || (how == Unmatched::dropInScope && !passFile(relPathPrefix + PathString(name))))
                kept.emplace_back(std::string(name), record);
        }
        if (how == Unmatched::drop)
            return;
        out_.writeCount(kept.size());
        for (const auto& [name, record] : kept)
            Records::write(out_, name, record);
    }

    bool passFile(const PathString& relPath) const { return filter_.passFileFilter(kiv::getUpperCase(relPath)); }

    bool passFolder(const PathString& relPath, bool& childItemMightMatch) const
    {
        childItemMightMatch = true;
        return filter_.passDirFilter(kiv::getUpperCase(relPath), &childItemMightMatch);
    }

    const PathFilter& filter_;
    const CompareVariant cmpVar_;
    RecordReader in_;
    BlockWriter out_;
};
}

std::optional<MergedBlocks> mergeIntoRawBlocks(const BaseFolderPair& baseFolder, const BlockViews* stored, bool exchangeSides)
{
    static const BlockViews noBlocks;
    // With the sides as stored, the merge first only checks that it would write the stored blocks.
    const bool checkUnchanged = stored && !exchangeSides;
    MergedBlocks merged;
    if (stored && !checkUnchanged)
        for (size_t i = 0; i < blockCount; ++i)
            merged.blocks[i].reserve(kiv::ZlibBlockReader((*stored)[i]).size()); // most saves change little
    try
    {
        StateMerger merger(baseFolder, stored ? *stored : noBlocks, exchangeSides, merged.blocks, checkUnchanged);
        merger.mergeLevel(baseFolder, PathString(), stored != nullptr, 0);
        if (!merger.allRead())
            return std::nullopt; // trailing data: the long way reports it
        merged.sameAsStored = merger.finish();
    }
    catch (const ForeignForm&)
    {
        return std::nullopt;
    }
    return merged;
}
}
