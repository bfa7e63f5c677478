// Merges a synchronised folder pair's comparison result into its previous last synchronous state:
// items now equal on both sides are recorded with their current attributes, items not equal keep
// what was recorded for them, and records of vanished items are dropped only where the pair's filter
// would have shown them. Nothing here fails.
//
//   equal file without record           => recorded, size from the left, the pair's variant
//   left newer                          => old record unchanged
//   record of a file the filter excludes => kept, although the item is not in the result
//   vanished folder the filter excludes, children might match => the included records below it go
#pragma once

#include "base/file_hierarchy.h"
#include "base/in_sync_state.h"

namespace mrq
{
class SyncStateUpdater
{
public:
    // The pair's tree as left by the synchronisation; the state is changed in place.
    static void execute(const BaseFolderPair& baseFolder, InSyncFolder& state);

private:
    explicit SyncStateUpdater(const BaseFolderPair& baseFolder);

    void updateFiles(const ContainerObject& container, const PathString& relPath, InSyncFolder::ByName<InSyncFile>& records);
    void updateSymlinks(const ContainerObject& container, const PathString& relPath, InSyncFolder::ByName<InSyncSymlink>& records);
    void updateFolders(const ContainerObject& container, const PathString& relPath, InSyncFolder& level);
    // relPathPrefix ends with the separator.
    void dropInScopeEntries(InSyncFolder& level, const PathString& relPathPrefix);

    bool passFile(const PathString& relPath) const;
    bool passFolder(const PathString& relPath, bool& childItemMightMatch) const;

    const PathFilter& filter_;
    const CompareVariant cmpVar_;
};
}
