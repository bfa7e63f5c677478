// The checks the synchronisation settings dialog makes before it stores what its pages show: the
// filter suggestions, a versioning folder, version counts that make sense, a usable log folder and a
// valid e-mail address. Each failure names the page, the field to focus and the message; the folder
// phrases that passed are handed back for the histories even when a later check fails.
//
//   versioning, minimum 5, maximum 5, 30 days   => "Minimum version count must be smaller than maximum count."
//   log folder " " (checked, empty field)       => "Please enter a folder path."
#pragma once

#include "ui/view/filter_suggestions.h"
#include "ui/view/global_pair_config.h"

#include <optional>
#include <string>
#include <vector>

namespace mrq
{
enum class SettingsField
{
    excludeFilter,
    versioningFolder,
    minCount,
    logFolder,
    email,
};

struct SettingsProblem
{
    SyncConfigPanel page;
    SettingsField field;
    std::wstring message; // empty when the user went back to the filter: they have just seen the question
};

struct HistoryAdditions
{
    PathString versioningFolder; // empty: nothing to add
    PathString logFolder;
    bool emailAndCommand = false; // the texts of both boxes go to their histories
};

struct SettingsCheck
{
    std::optional<SettingsProblem> problem;
    HistoryAdditions additions;
};

// The phrase's folder; the null path for a phrase no back end of this build can resolve, so that a
// malformed phrase reads as a missing folder instead of ending the dialog.
AbstractPath resolveFolderPhrase(const PathString& phrase);

// The filter is rewritten by the suggestions (store it only without a problem). commonSettings is null
// while a single folder pair is shown: its global-only settings are not checked then.
SettingsCheck checkShownSettings(FilterConfig& filter, const std::optional<SyncSettings>& sync, const GlobalOnlySettings* commonSettings,
                                 const std::vector<AbstractPath>& folders, const ConfirmFilterChanges& confirm);
}
