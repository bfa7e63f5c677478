/*
 * Compares the folders of both configurations pair by pair and then asks the settings dialog's
 * change detection whether anything else relevant differs.
 */
#include "ui/view/loaded_config_rules.h"

#include "ui/view/settings_dialog_exchange.h"

#include <algorithm>
#include <vector>

namespace mrq
{
namespace
{
bool sameFolders(const LocalPairConfig& lhs, const LocalPairConfig& rhs)
{
    return lhs.folderPhraseLeft == rhs.folderPhraseLeft && lhs.folderPhraseRight == rhs.folderPhraseRight;
}
}

bool keepsComparisonResult(const MainConfiguration& shown, const MainConfiguration& loaded)
{
    const std::vector<LocalPairConfig> pairsShown = copyPairs(shown);
    const std::vector<LocalPairConfig> pairsLoaded = copyPairs(loaded);
    // Lists of different length are unequal too, so the comparison below only gets lists with the
    // same folders at each position.
    if (!std::ranges::equal(pairsShown, pairsLoaded, sameFolders))
        return false;
    // the classes of change after which the settings dialog drops or redoes the result
    return getSettingsDialogChanges(getGlobalPairConfig(shown), pairsShown, getGlobalPairConfig(loaded), pairsLoaded) ==
           SettingsDialogChanges{};
}
}
