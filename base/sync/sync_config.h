// The effective synchronisation settings of each folder pair, in the order of the comparison result,
// and the warning switches the synchronisation consults (the caller keeps them with its global
// settings; the user may turn them off from a warning). Nothing here fails.
//
//   pair with local sync settings => its own; else the main configuration's
//   directions by change          => keepDatabase true
#pragma once

#include "base/structures.h"

#include <vector>

namespace mrq
{
struct FolderPairSyncCfg
{
    SyncVariant variant = SyncVariant::twoWay; // only for the pair's log line
    bool keepDatabase = false;                 // by-change directions: the database is saved after the pair
    DeletionPolicy deletionPolicy = DeletionPolicy::recycleBin;
    PathString versioningFolder; // the unresolved phrase
    VersioningStyle versionStyle = VersioningStyle::replace;
    int maxAgeDays = 0;
    int minVersionCount = 0;
    int maxVersionCount = 0;
};

std::vector<FolderPairSyncCfg> makeFolderPairSyncConfigs(const MainConfiguration& mainCfg);

struct SyncWarnings
{
    bool warnFoldersDifferInCase = true;
    bool warnDependentBaseFolders = true;
    bool warnSignificantDifference = true;
    bool warnNotEnoughDiskSpace = true;
    bool warnUnresolvedConflicts = true;
    bool warnRecycleBinNotAvailable = true;
    bool warnVersioningFolderPartOfSync = true;
};

// The switches of the global settings that the synchronisation consults, and back (the user may have
// switched some off during the run: they stay off).
SyncWarnings getSyncWarnings(const WarningDialogs& dlgs);
void storeSyncWarnings(const SyncWarnings& warnings, WarningDialogs& dlgs);
}
