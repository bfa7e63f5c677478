// What the main window's title and its New and Save commands show: whether the configuration differs
// from the default one and from what was last saved, the job names of the active configuration files
// and the title composed from them. Pure functions over values; nothing fails. Paths compare byte for
// byte, as the local file system does.
//
//   unnamed, saved                      => "Mirrorwright <version> – Folder Comparison and Synchronization"
//   /home/u/Jobs/Backup.mwr_gui, saved  => "Backup [/home/u/Jobs] – Mirrorwright <version>"
//   A and B, changed                    => "*A + B – Mirrorwright <version>"
//   only the last session's file        => the unnamed title; its job name is "[Last session]"
#pragma once

#include "base/config/job_config.h"

#include <optional>
#include <string>
#include <vector>

namespace mrq
{
struct SaveState
{
    bool isDefault = false;  // New has something to do
    bool unchanged = false;  // no "*" in the title
    bool maySave = false;    // Save has something to do
    std::optional<PathString> singleFile; // the one named configuration file, never the last session's
};

// The default configuration of this user: the default one with the global settings' default filter.
MwrGuiConfig makeDefaultGuiConfig(const FilterConfig& defaultFilter);

SaveState getSaveState(const MwrGuiConfig& currentConfig, const MwrGuiConfig& lastSavedConfig, const FilterConfig& defaultFilter,
                       const std::vector<PathString>& activeConfigFiles, const PathString& lastRunConfigPath);

// One per active file, in their order: "[" + "Last session" + "]" for the last session's file, else the
// file name without its extension.
std::vector<std::wstring> getJobNames(const std::vector<PathString>& activeConfigFiles, const PathString& lastRunConfigPath);

// jobNames: of the active files (getJobNames); two or more name the title when there is no single file.
std::wstring makeWindowTitle(const SaveState& state, const std::vector<std::wstring>& jobNames, bool elevated);
}
