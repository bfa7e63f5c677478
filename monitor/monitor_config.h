// Nightwatcher's configuration: the .mwr_real file (folders, command line, idle delay), the import of
// a main-program batch job as a configuration, and the language and colour theme taken from the main
// program's GlobalSettings.xml. A file unusable as a whole is a FileError naming it; missing elements
// keep their defaults and are named in the returned warning text.
//
//   .mwr_real of format 1, complete        => read, then rewritten as format 2 (a failed rewrite: the warning)
//   .mwr_real without <Delay>              => delay 10, warning listing "<Mirrorwright> <Delay>", file untouched
//   job with pairs (/a, /B), (/a, /b)      => folders /B, /a, /b (byte order, each once); delay 10
//   job /j/my job.mwr_batch, install /opt/M => command /opt/M/Mirrorwright '/j/my job.mwr_batch'
#pragma once

#include "kiv/path_string.h"
#include "localization/translations.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nwt
{
using kiv::PathString;

struct MwrRealConfig
{
    std::vector<PathString> directories;
    PathString commandline;
    uint32_t delay = 10;

    bool operator==(const MwrRealConfig&) const = default;
};

struct ConfigWithWarning
{
    MwrRealConfig config;
    std::wstring warning; // empty: nothing to say
};

void writeConfig(const MwrRealConfig& config, const PathString& filePath); // throw FileError

// A .mwr_real file, or a .mwr_batch job imported (recognised by its content, not its name).
ConfigWithWarning readConfig(const PathString& filePath); // throw FileError
ConfigWithWarning readMonitorConfig(const PathString& filePath); // throw FileError

struct GlobalUiSettings
{
    wxLanguage language = mrq::getDefaultLanguage();
    int32_t colorTheme = 0; // 0 follow the system, 1 light, 2 dark
};
// GlobalSettings.xml of the configuration folder; an absent file gives the defaults.
GlobalUiSettings readGlobalUiSettings(); // throw FileError

// The main program's launcher in the installation folder.
PathString getLauncherPath();

// The steps above with the program folders passed in.
namespace impl
{
// The launcher path is asked for only when a job is imported.
ConfigWithWarning readConfig(const PathString& filePath, const std::function<PathString()>& getLauncherPath); // throw FileError
GlobalUiSettings readGlobalUiSettings(const PathString& configDir); // throw FileError
void writeConfig(const MwrRealConfig& config, const PathString& filePath, const PathString& configDir); // throw FileError
}
}
