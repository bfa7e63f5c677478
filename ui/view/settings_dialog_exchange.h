// What the main window hands the synchronisation settings dialog and takes back: the settings for all
// folder pairs as the dialog's record, written back into the main configuration, and which kinds of
// change the dialog made, so that the window drops or refreshes only what no longer fits. Pure
// functions over value records; nothing fails.
//
//   deletion policy or versioning changed only      => no change class (the result stays as it is)
//   global directions changed                       => directions
//   global comparison variant changed               => comparison, with the variant
//   symbolic-link handling changed                  => comparison, without the variant
//   a pair gains local comparison settings          => comparison
#pragma once

#include "base/structures.h"
#include "ui/view/global_pair_config.h"

#include <vector>

namespace mrq
{
GlobalPairConfig getGlobalPairConfig(const MainConfiguration& mainCfg);
// Every field but the folder pairs.
void setGlobalPairConfig(MainConfiguration& mainCfg, const GlobalPairConfig& globalPairCfg);

struct SettingsDialogChanges
{
    bool comparison = false;        // the result no longer fits
    bool comparisonVariant = false; // the global variant itself: the view type follows it
    bool directions = false;
    bool filter = false;

    bool operator==(const SettingsDialogChanges&) const = default;
};

// The local lists hold one entry per folder pair, the first pair first, before and after alike.
SettingsDialogChanges getSettingsDialogChanges(const GlobalPairConfig& globalBefore, const std::vector<LocalPairConfig>& localBefore,
                                               const GlobalPairConfig& globalAfter, const std::vector<LocalPairConfig>& localAfter);
}
