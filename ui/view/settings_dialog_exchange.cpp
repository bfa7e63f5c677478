#include "ui/view/settings_dialog_exchange.h"

#include <algorithm>

namespace mrq
{
GlobalPairConfig getGlobalPairConfig(const MainConfiguration& mainCfg)
{
    return {.compareConfig = mainCfg.compareSettings,
            .syncConfig = mainCfg.syncSettings,
            .filter = mainCfg.globalFilter,
            .miscConfig = {.parallelOpsPerDevice = mainCfg.deviceParallelOps,
                           .ignoreErrors = mainCfg.ignoreErrors,
                           .autoRetryCount = mainCfg.retryCount,
                           .autoRetryDelay = mainCfg.retryDelay,
                           .postSyncCommand = mainCfg.postSyncCommand,
                           .postSyncCondition = mainCfg.postSyncCondition,
                           .logFolderPhrase = mainCfg.logFolderPhrase,
                           .notifyEmail = mainCfg.emailAddress,
                           .notifyCondition = mainCfg.emailCondition,
                           .notes = mainCfg.notes}};
}

void setGlobalPairConfig(MainConfiguration& mainCfg, const GlobalPairConfig& globalPairCfg)
{
    const GlobalOnlySettings& misc = globalPairCfg.miscConfig;
    mainCfg.compareSettings = globalPairCfg.compareConfig;
    mainCfg.syncSettings = globalPairCfg.syncConfig;
    mainCfg.globalFilter = globalPairCfg.filter;
    mainCfg.deviceParallelOps = misc.parallelOpsPerDevice;
    mainCfg.ignoreErrors = misc.ignoreErrors;
    mainCfg.retryCount = misc.autoRetryCount;
    mainCfg.retryDelay = misc.autoRetryDelay;
    mainCfg.postSyncCommand = misc.postSyncCommand;
    mainCfg.postSyncCondition = misc.postSyncCondition;
    mainCfg.logFolderPhrase = misc.logFolderPhrase;
    mainCfg.emailAddress = misc.notifyEmail;
    mainCfg.emailCondition = misc.notifyCondition;
    mainCfg.notes = misc.notes;
}

namespace
{
// Pairs the dialog was not given count as changed, so that nothing stale survives a malformed list.
template <class Differs>
bool anyPairDiffers(const std::vector<LocalPairConfig>& before, const std::vector<LocalPairConfig>& after, Differs differs)
{
    if (before.size() != after.size())
        return true;
    return !std::equal(before.begin(), before.end(), after.begin(),
                       [&](const LocalPairConfig& lhs, const LocalPairConfig& rhs) { return !differs(lhs, rhs); });
}

// Only the directions: deletion policy and versioning change nothing that a comparison result shows.
bool directionsDiffer(const std::optional<SyncSettings>& lhs, const std::optional<SyncSettings>& rhs)
{
    if (lhs.has_value() != rhs.has_value())
        return true;
    return lhs && lhs->directions != rhs->directions;
}
}

SettingsDialogChanges getSettingsDialogChanges(const GlobalPairConfig& globalBefore, const std::vector<LocalPairConfig>& localBefore,
                                               const GlobalPairConfig& globalAfter, const std::vector<LocalPairConfig>& localAfter)
{
    SettingsDialogChanges changes;
    changes.comparisonVariant = globalBefore.compareConfig.compareVariant != globalAfter.compareConfig.compareVariant;
    changes.comparison = globalBefore.compareConfig != globalAfter.compareConfig ||
                         anyPairDiffers(localBefore, localAfter, [](const LocalPairConfig& lhs, const LocalPairConfig& rhs)
                                        { return lhs.localCompareSettings != rhs.localCompareSettings; });
    changes.directions = globalBefore.syncConfig.directions != globalAfter.syncConfig.directions ||
                         anyPairDiffers(localBefore, localAfter, [](const LocalPairConfig& lhs, const LocalPairConfig& rhs)
                                        { return directionsDiffer(lhs.localSyncSettings, rhs.localSyncSettings); });
    changes.filter = globalBefore.filter != globalAfter.filter ||
                     anyPairDiffers(localBefore, localAfter,
                                    [](const LocalPairConfig& lhs, const LocalPairConfig& rhs) { return lhs.localFilter != rhs.localFilter; });
    return changes;
}
}
