// Directions from the changes since the last synchronisation: each side of an item is compared with
// the last synchronous state (unchanged, created, updated, deleted) and the two changes become a
// direction or a conflict; before that, files moved or renamed on one side are found by their state
// record or file print and become one pair or two move partners. Nothing here throws for an item: an
// undecidable one gets direction none with one of four conflict texts.
//
//   changed left only                => left.updated
//   changed on both sides            => conflict "Both sides have changed since last synchronization."
//   renamed in its folder on the left => one pair, category differentNames, direction left.updated
//   two files with one file print    => both lose the print (hard links are never matched as moves)
#pragma once

#include "base/file_hierarchy.h"
#include "base/in_sync_state.h"
#include "base/structures.h"

namespace mrq
{
// Links the two sides of moved files as move partners, and merges a file renamed within its folder
// into one pair (the right-only half is left empty for removeEmptyItems).
void detectMovedFiles(BaseFolderPair& baseFolder, const InSyncFolder& dbFolder);

// The per-change pass over one tree.
class SetSyncDirViaChanges
{
public:
    static void execute(BaseFolderPair& baseFolder, const InSyncFolder& dbFolder, const DirectionByChange& dirs);
};

// Whether a state record still describes an in-sync pair under the tree's current settings.
bool isFileInSync(const InSyncFile& dbFile, CompareVariant currentVariant, int fileTimeTolerance,
                  const std::vector<unsigned int>& ignoreTimeShiftMinutes);
bool isSymlinkInSync(const InSyncSymlink& dbLink, CompareVariant currentVariant, int fileTimeTolerance,
                     const std::vector<unsigned int>& ignoreTimeShiftMinutes);
}
