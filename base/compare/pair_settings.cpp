#include "base/compare/pair_settings.h"

namespace mrq
{
std::vector<FolderPairCfg> makeFolderPairCompareConfigs(const MainConfiguration& mainCfg, std::optional<time_t> now)
{
    std::vector<FolderPairCfg> output;
    for (const LocalPairConfig* pair : listPairs(mainCfg))
    {
        const CompareSettings& cmpSettings = pair->localCompareSettings ? *pair->localCompareSettings : mainCfg.compareSettings;
        const SyncSettings& syncSettings = pair->localSyncSettings ? *pair->localSyncSettings : mainCfg.syncSettings;

        FolderPairCfg cfg;
        cfg.folderPhraseLeft = pair->folderPhraseLeft;
        cfg.folderPhraseRight = pair->folderPhraseRight;
        cfg.compareVariant = cmpSettings.compareVariant;
        cfg.symlinkHandling = cmpSettings.symlinkHandling;
        cfg.ignoreTimeShiftMinutes = cmpSettings.ignoreTimeShiftMinutes;
        cfg.filter.hardFilter = combineFilters(mainCfg.globalFilter.include, mainCfg.globalFilter.exclude, pair->localFilter.include,
                                               pair->localFilter.exclude)
                                    ->copyFilterAddingExclusion(PathString("*.mwr_db\n*.mwr_lock"));
        cfg.filter.softFilter = combineSoftFilters(makeSoftFilter(mainCfg.globalFilter, now), makeSoftFilter(pair->localFilter, now));
        cfg.directions = syncSettings.directions;
        output.push_back(std::move(cfg));
    }
    return output;
}
}
