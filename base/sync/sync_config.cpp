/*
 * Turns the user's configuration into the settings the synchronisation works with: one entry per
 * folder pair, plus the warning switches. The switches are taken out before a run and put back
 * with storeSyncWarnings, so that those changed meanwhile are kept.
 */
#include "base/sync/sync_config.h"

namespace mrq
{
namespace
{
FolderPairSyncCfg makeSyncCfg(const SyncSettings& settings)
{
    // Filled by position, so the order must follow the members of FolderPairSyncCfg.
    return {getSyncVariant(settings.directions), std::holds_alternative<DirectionByChange>(settings.directions), settings.deletionPolicy,
            settings.versioningFolder, settings.versioningStyle, settings.maxAgeDays, settings.minCount, settings.maxCount};
}

// A pair's own settings replace the main ones as a whole; nothing is merged. The reference points
// into one of the arguments.
const SyncSettings& effectiveSettings(const LocalPairConfig& pair, const MainConfiguration& mainCfg)
{
    return pair.localSyncSettings ? *pair.localSyncSettings : mainCfg.syncSettings;
}
}

std::vector<FolderPairSyncCfg> makeFolderPairSyncConfigs(const MainConfiguration& mainCfg)
{
    std::vector<FolderPairSyncCfg> output;
    // The first pair leads and the additional ones follow in order, because runPreSyncChecks
    // matches settings to pairs by index.
    output.push_back(makeSyncCfg(effectiveSettings(mainCfg.firstPair, mainCfg)));
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        output.push_back(makeSyncCfg(effectiveSettings(pair, mainCfg)));
    return output;
}

SyncWarnings getSyncWarnings(const WarningDialogs& dlgs)
{
    return {dlgs.warnFoldersDifferInCase,     dlgs.warnDependentBaseFolders,   dlgs.warnSignificantDifference,
            dlgs.warnNotEnoughDiskSpace,      dlgs.warnUnresolvedConflicts,    dlgs.warnRecycleBinNotAvailable,
            dlgs.warnVersioningFolderPartOfSync};
}

// A switch added to getSyncWarnings must be added here too, or its change is lost.
void storeSyncWarnings(const SyncWarnings& warnings, WarningDialogs& dlgs)
{
    dlgs.warnFoldersDifferInCase = warnings.warnFoldersDifferInCase;
    dlgs.warnDependentBaseFolders = warnings.warnDependentBaseFolders;
    dlgs.warnSignificantDifference = warnings.warnSignificantDifference;
    dlgs.warnNotEnoughDiskSpace = warnings.warnNotEnoughDiskSpace;
    dlgs.warnUnresolvedConflicts = warnings.warnUnresolvedConflicts;
    dlgs.warnRecycleBinNotAvailable = warnings.warnRecycleBinNotAvailable;
    dlgs.warnVersioningFolderPartOfSync = warnings.warnVersioningFolderPartOfSync;
}
}
