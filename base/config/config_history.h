// The configuration history of the global settings: one "Item" per configuration file with the
// outcome of its last synchronisation, its log file and a highlight colour. Reading never throws: an
// entry missing a required attribute is left out and "Configurations" recorded as unreadable; missing
// optional attributes keep their defaults. Stored paths pass through the path macros.
//
//   Color "00ff80" => red 0, green 255, blue 128       Color "#00FF80" => unset, no error
//   Result "success" => entry left out                  Log ""          => entry kept, null log path
#pragma once

#include "afs/abstract.h"
#include "base/config/settings_schema.h"
#include "base/config/stored_path_macros.h"
#include "base/sync_result.h"
#include "kiv/xml_bind.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace mrq
{
struct RgbColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const RgbColor&) const = default;
};

struct ConfigFileItem
{
    ConfigFileItem();

    PathString cfgFilePath;
    time_t lastSyncTime = 0; // seconds since 1970 UTC
    AbstractPath logFilePath; // the null device's path: no log
    SyncResult logResult = SyncResult::aborted;
    int itemsProcessed = -1;
    int64_t bytesProcessed = -1;
    int64_t totalTimeMs = 0;
    int errors = -1;
    int warnings = -1;
    std::optional<RgbColor> backColor;
};

// One "Item" of the list; its paths pass through the path macros of the context's environment.
const SettingsSchema<ConfigFileItem>& configFileItemSchema();

void writeConfigHistory(const std::vector<ConfigFileItem>& history, const kiv::XmlOut& configurationsOut, const PathMacroFolders& folders);
bool readConfigHistory(const kiv::XmlIn& configurationsIn, std::vector<ConfigFileItem>& history, const PathMacroFolders& folders);
}
