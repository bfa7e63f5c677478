#include "base/sync/sync_config.h"

namespace mrq
{
namespace
{
FolderPairSyncCfg makeSyncCfg(const SyncSettings& settings)
{
    return {getSyncVariant(settings.directions), std::holds_alternative<DirectionByChange>(settings.directions), settings.deletionPolicy,
            settings.versioningFolder, settings.versioningStyle, settings.maxAgeDays, settings.minCount, settings.maxCount};
}

const SyncSettings& effectiveSettings(const LocalPairConfig& pair, const MainConfiguration& mainCfg)
{
    return pair.localSyncSettings ? *pair.localSyncSettings : mainCfg.syncSettings;
}
}

std::vector<FolderPairSyncCfg> makeFolderPairSyncConfigs(const MainConfiguration& mainCfg)
{
    std::vector<FolderPairSyncCfg> output;
    output.push_back(makeSyncCfg(effectiveSettings(mainCfg.firstPair, mainCfg)));
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        output.push_back(makeSyncCfg(effectiveSettings(pair, mainCfg)));
    return output;
}
}
