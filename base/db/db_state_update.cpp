/*
 * Brings a folder pair's last synchronous state up to date with its comparison result, level by
 * level: files, symlinks, then folders, recursing into recorded folders that have a comparison
 * item. At each level the items first write their records and note which names to keep; a second
 * pass then erases records without an item where the filter passes their path. Below a folder
 * without an item the filter alone decides. Relative paths start empty at the base folder and grow
 * with each level, because the filter is asked about whole paths.
 */
#include "base/db/db_state_update.h"

#include "base/db/db_stream.h"
#include "base/path_filter.h"
#include "kiv/file_path.h"
#include "kiv/unicode_compare.h"

#include <unordered_set>

namespace mrq
{
namespace
{
using NameSet = std::unordered_set<PathString, kiv::StringHash, kiv::StringEqual>;

bool isInSync(const FileSystemObject& item) { return item.getCategory() == CompareCategory::equal; }

// The name of a side, or the other side's where the item is missing, as a state key.
template <SelectSide side>
PathString keyOf(const FileSystemObject& item) { return impl::makeInSyncKey(item.getItemName<side>().view()); }

template <class Records>
void eraseVanished(Records& records, const NameSet& keep, const PathString& relPath, const std::function<bool(const PathString&)>& inScope)
{
    // The filter is asked only about names without an item, as the keep test comes first. erase
    // returns the next entry, so the iterator is advanced only when nothing was erased.
    for (auto it = records.begin(); it != records.end();)
        if (!keep.contains(it->first) && inScope(kiv::appendPath(relPath, it->first)))
            it = records.erase(it);
        else
            ++it;
}
}

SyncStateUpdater::SyncStateUpdater(const BaseFolderPair& baseFolder) : filter_(*baseFolder.getFilter()), cmpVar_(baseFolder.getCompVariant()) {}

void SyncStateUpdater::execute(const BaseFolderPair& baseFolder, InSyncFolder& state)
{
    SyncStateUpdater updater(baseFolder);
    updater.updateFiles(baseFolder, PathString(), state.files);
    updater.updateSymlinks(baseFolder, PathString(), state.symlinks);
    updater.updateFolders(baseFolder, PathString(), state);
}

bool SyncStateUpdater::passFile(const PathString& relPath) const { return filter_.passFileFilter(kiv::getUpperCase(relPath)); }

bool SyncStateUpdater::passFolder(const PathString& relPath, bool& childItemMightMatch) const
{
    // Set before the call, so the caller reads a defined value even if the filter does not write
    // one.
    childItemMightMatch = true;
    return filter_.passDirFilter(kiv::getUpperCase(relPath), &childItemMightMatch);
}

void SyncStateUpdater::updateFiles(const ContainerObject& container, const PathString& relPath, InSyncFolder::ByName<InSyncFile>& records)
{
    NameSet keep;
    for (FilePair* file : container.files())
    {
        if (file->isEmpty())
            continue;
        if (!isInSync(*file))
        {
            // The sides may spell the name differently and the old record may lie under either
            // spelling. With "a.txt" left and "A.txt" right, a record under either name survives.
            keep.insert(keyOf<SelectSide::left>(*file));
            keep.insert(keyOf<SelectSide::right>(*file));
            continue;
        }
        const PathString key = keyOf<SelectSide::left>(*file);
        // Where two items in sync share a key, the later one in the list overwrites the record of
        // the earlier.
        records[key] = InSyncFile{file->getLastWriteTime<SelectSide::left>(), file->getFilePrint<SelectSide::left>(),
                                  file->getLastWriteTime<SelectSide::right>(), file->getFilePrint<SelectSide::right>(),
                                  cmpVar_, file->getFileSize<SelectSide::left>()};
        keep.insert(key);
    }
    eraseVanished(records, keep, relPath, [this](const PathString& path) { return passFile(path); });
}

void SyncStateUpdater::updateSymlinks(const ContainerObject& container, const PathString& relPath, InSyncFolder::ByName<InSyncSymlink>& records)
{
    NameSet keep;
    for (SymlinkPair* link : container.symlinks())
    {
        if (link->isEmpty())
            continue;
        if (!isInSync(*link))
        {
            keep.insert(keyOf<SelectSide::left>(*link));
            keep.insert(keyOf<SelectSide::right>(*link));
            continue;
        }
        const PathString key = keyOf<SelectSide::left>(*link);
        records[key] = InSyncSymlink{link->getLastWriteTime<SelectSide::left>(), link->getLastWriteTime<SelectSide::right>(), cmpVar_};
        keep.insert(key);
    }
    eraseVanished(records, keep, relPath, [this](const PathString& path) { return passFile(path); });
}

void SyncStateUpdater::updateFolders(const ContainerObject& container, const PathString& relPath, InSyncFolder& level)
{
    std::unordered_map<PathString, const FolderPair*, kiv::StringHash, kiv::StringEqual> present;
    for (FolderPair* folder : container.subfolders())
    {
        if (folder->isEmpty())
            continue;
        if (!isInSync(*folder))
        {
            // No new record; an existing one stays and is updated below.
            present.emplace(keyOf<SelectSide::left>(*folder), folder);
            // emplace leaves an existing entry alone: the first item listed under a key is the one
            // whose level is merged.
            present.emplace(keyOf<SelectSide::right>(*folder), folder);
            continue;
        }
        const PathString key = keyOf<SelectSide::left>(*folder);
        // Creates an empty record where there is none and leaves an existing one with its content.
        // The loop below fills it, so this pass has to come first.
        level.folders[key];
        present.emplace(key, folder);
    }

    // Goes by records, not items: a folder out of sync and without a record is not visited, so
    // nothing below it is recorded either.
    for (auto it = level.folders.begin(); it != level.folders.end();)
    {
        const PathString subRelPath = kiv::appendPath(relPath, it->first);
        InSyncFolder& subState = it->second;
        if (const auto itPresent = present.find(it->first); itPresent != present.end())
        {
            const FolderPair& folder = *itPresent->second;
            updateFiles(folder, subRelPath, subState.files);
            updateSymlinks(folder, subRelPath, subState.symlinks);
            updateFolders(folder, subRelPath, subState);
            ++it;
            continue;
        }
        bool childItemMightMatch = true;
        if (passFolder(subRelPath, childItemMightMatch))
        {
            // Takes the whole subtree with it; the filter is not asked about the entries below.
            it = level.folders.erase(it);
            continue;
        }
        if (childItemMightMatch)
            dropInScopeEntries(subState, kiv::appendSeparator(subRelPath));
        ++it;
    }
}

void SyncStateUpdater::dropInScopeEntries(InSyncFolder& level, const PathString& relPathPrefix)
{
    // With the prefix "docs/" and the entry "a.txt" the filter is asked about "docs/a.txt" in
    // upper case, and the record goes if it passes.
    std::erase_if(level.files, [&](const auto& entry) { return passFile(relPathPrefix + entry.first); });
    std::erase_if(level.symlinks, [&](const auto& entry) { return passFile(relPathPrefix + entry.first); });
    for (auto it = level.folders.begin(); it != level.folders.end();)
    {
        const PathString subRelPath = relPathPrefix + it->first;
        bool childItemMightMatch = true;
        if (passFolder(subRelPath, childItemMightMatch))
        {
            it = level.folders.erase(it);
            continue;
        }
        if (childItemMightMatch)
            dropInScopeEntries(it->second, kiv::appendSeparator(subRelPath));
        ++it;
    }
}
}
