/*
 * Compares the current configuration with the default and the last saved one, and composes the
 * window title from the result. getSaveState and getJobNames both work on the list of active files
 * and treat the last session's file apart; makeWindowTitle then joins their results, so both must
 * come from the same list.
 */
#include "ui/view/window_title_rules.h"

#include "base/build_info.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/utf.h"
#include "ui/view/main_utility_rules.h"

namespace mrq
{
namespace
{
const std::wstring titleSeparator = L" \u2013 ";

bool isLastRunConfig(const PathString& filePath, const PathString& lastRunConfigPath)
{
    return kiv::compareNativePath(filePath, lastRunConfigPath) == 0;
}
}

MwrGuiConfig makeDefaultGuiConfig(const FilterConfig& defaultFilter)
{
    MwrGuiConfig config;
    config.mainCfg = makeDefaultConfigWithFilter(defaultFilter);
    return config;
}

SaveState getSaveState(const MwrGuiConfig& currentConfig, const MwrGuiConfig& lastSavedConfig, const FilterConfig& defaultFilter,
                       const std::vector<PathString>& activeConfigFiles, const PathString& lastRunConfigPath)
{
    SaveState state;
    state.isDefault = currentConfig == makeDefaultGuiConfig(defaultFilter);
    state.unchanged = lastSavedConfig == currentConfig;
    // With two or more active files Save stays available even when nothing changed, as there is no
    // single file that holds the configuration.
    state.maySave = !state.unchanged || activeConfigFiles.size() >= 2;
    // If the last session's file is the only active one, singleFile stays empty and the title
    // counts as unnamed.
    if (activeConfigFiles.size() == 1 && !isLastRunConfig(activeConfigFiles[0], lastRunConfigPath))
        state.singleFile = activeConfigFiles[0];
    return state;
}

std::vector<std::wstring> getJobNames(const std::vector<PathString>& activeConfigFiles, const PathString& lastRunConfigPath)
{
    std::vector<std::wstring> jobNames;
    for (const PathString& filePath : activeConfigFiles)
        jobNames.push_back(isLastRunConfig(filePath, lastRunConfigPath) ? L"[" + kiv::translate(L"Last session") + L"]"
                                                                        : getJobNameFromPath(filePath));
    return jobNames;
}

std::wstring makeWindowTitle(const SaveState& state, const std::vector<std::wstring>& jobNames, bool elevated)
{
    std::wstring title = state.unchanged ? L"" : L"*";
    // A lone job name without a single file belongs to the last session and is not used. From two
    // names on, "[Last session]" may appear among them.
    const bool named = state.singleFile || jobNames.size() >= 2;
    if (state.singleFile)
    {
        title += getJobNameFromPath(*state.singleFile);
        if (const std::optional<PathString> parentFolder = kiv::getParentFolderPath(*state.singleFile))
            title += L" [" + kiv::utfConvert<std::wstring>(parentFolder->view()) + L"]";
        title += titleSeparator;
    }
    else if (named)
    {
        for (size_t i = 0; i < jobNames.size(); ++i)
            title += (i == 0 ? L"" : L" + ") + jobNames[i];
        title += titleSeparator;
    }

    title += L"Mirrorwright " + getVersionText();
    if (elevated)
        title += L" (" + kiv::translate(L"root") + L")"; // the superuser's own name on Linux
    // Only an unnamed title ends with the description; a named one has its job text in front
    // instead.
    if (!named)
        title += titleSeparator + kiv::translate(L"Folder Comparison and Synchronization");
    return title;
}
}
