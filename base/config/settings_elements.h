// The "Compare", "Synchronize" and "Filter" elements of job files and the folder pair holding them as
// schemas (settings_schema.h) for the element the caller gives (the job's or a folder pair's), the conversion of the older direction
// layouts, the filter's clipboard text and the guarded access to the parallel-operation counts that the
// folder phrases carry as "Threads". Reading never fails: what is missing or invalid is recorded in the
// binding's log and keeps the default (config_file.h).
//
//   "Differences" present              => directions by difference; "Changes" is never looked at
//   neither "Differences" nor "Changes" => by change, all "none"; "Changes" <Left>/<Right> recorded
//   a phrase of a device this build cannot make => text kept, its "Threads" count dropped
#pragma once

#include "base/config/settings_schema.h"
#include "base/structures.h"

#include <optional>
#include <string>

namespace mrq
{
const SettingsSchema<SyncDirectionConfig>& directionsSchema();
const SettingsSchema<CompareSettings>& compareSchema();
const SettingsSchema<SyncSettings>& syncSchema();
const SettingsSchema<FilterConfig>& filterSchema();
// A folder pair's phrases (with the "Threads" counts of their devices), its own comparison,
// synchronisation and filter (written when it filters anything).
const SettingsSchema<LocalPairConfig>& pairSchema();

// The steps older files need once their "Compare" and "Synchronize" are read: the old "Update" and
// "Custom" variants of a comparison by content or size (format 19 and earlier) and the detection of
// moved files of a mirror (format 22 and earlier). forFolderPair: "CustomDirections" is optional.
void upgradeOldSyncConfig(const kiv::XmlIn& syncIn, CompareVariant compareVariant, SyncSettings& syncCfg, int formatVersion,
                          bool forFolderPair);

// The filter as a small XML document with root "Filter" for the clipboard; reading accepts any root
// name and gives none for text that is no XML or misses any filter element.
std::string filterConfigToXmlText(const FilterConfig& filter);
std::optional<FilterConfig> filterConfigFromXmlText(const std::string& text);
}
