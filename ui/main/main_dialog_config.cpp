// The configuration the main window shows: collected from the folder-pair panels, shown on them (the
// comparison result stays only with the same folders and settings), remembered as last loaded or
// saved, and edited in the synchronisation settings dialog, after which only what no longer fits the
// comparison result is dropped or refreshed.
#include "ui/main/main_dialog.h"

#include "base/config/parallel_ops_phrases.h"
#include "kiv/utf.h"
#include "ui/dialogs/config_dialog.h"
#include "ui/grids/cfg_grid.h"
#include "ui/main/folder_pair.h"
#include "ui/view/loaded_config_rules.h"
#include "ui/view/settings_dialog_exchange.h"

#include <wx/wupdlock.h>

namespace mrq
{
namespace
{
template <class Target, class Source>
std::vector<Target> convertTexts(const std::vector<Source>& texts)
{
    std::vector<Target> converted;
    converted.reserve(texts.size());
    for (const Source& text : texts)
        converted.push_back(kiv::utfConvert<Target>(text));
    return converted;
}
}

MwrGuiConfig MainDialog::getCurrentGuiConfig() const
{
    MwrGuiConfig guiCfg = currentConfig;
    guiCfg.mainCfg.firstPair = firstFolderPair->getValues();
    guiCfg.mainCfg.additionalPairs.clear();
    for (const FolderPairPanel* panel : additionalFolderPairs)
        guiCfg.mainCfg.additionalPairs.push_back(panel->getValues());
    guiCfg.gridViewType = viewTypeToggle->isActive() ? GridViewType::action : GridViewType::difference;
    return guiCfg;
}

void MainDialog::setConfig(const MwrGuiConfig& newGuiCfg, const std::vector<PathString>& referenceFiles)
{
    wxWindowUpdateLocker freeze(this);

    // The result goes before the window shows the new folders, as after a change of folders by hand:
    // a plan of the old folders never meets the settings of the new ones.
    if (!comparisonResult.empty() && !keepsComparisonResult(getCurrentGuiConfig().mainCfg, newGuiCfg.mainCfg))
        clearComparisonResult(false);

    currentConfig = newGuiCfg;
    setViewFilterDefault();
    updateGlobalFilterButton();

    firstFolderPair->setValues(newGuiCfg.mainCfg.firstPair);

    // Every row goes to the pool; showing the new pairs takes them back before it creates any.
    for (FolderPairPanel* panel : additionalFolderPairs)
        putFolderPairPanelInPool(panel);
    additionalFolderPairs.clear();
    extraPairsSizer->Clear(false);

    showAdditionalFolderPairs(newGuiCfg.mainCfg.additionalPairs, 0);
    refreshFolderPairLayout();
    setGridViewType(newGuiCfg.gridViewType);
    setLastUsedConfig(newGuiCfg, referenceFiles);
}

void MainDialog::setLastUsedConfig(const MwrGuiConfig& guiConfig, const std::vector<PathString>& cfgFilePaths)
{
    activeConfigFiles = cfgFilePaths;
    lastSavedConfig = guiConfig;
    cfggrid::addAndSelect(*configHistoryGrid, activeConfigFiles, true);
    cfgHistoryUpdateNotes(activeConfigFiles);
    updateWindowTitle();
}

void MainDialog::onFolderPathChanged()
{
    if (!comparisonResult.empty())
        clearComparisonResult(false); // the result belongs to the folders it was made of
    else
        updateWindowTitle();
}

FolderPairCalls MainDialog::makeFolderPairCalls()
{
    return {.getMainConfig = [this] { return getCurrentGuiConfig().mainCfg; },
            .onLocalCompCfgChange = [this] { clearComparisonResult(false); },
            .onLocalSyncCfgChange = [this] { applySyncDirections(); },
            .onLocalFilterCfgChange = [this] { applyFilterConfig(); },
            .loadConfigFiles = [this](const std::vector<PathString>& filePaths) { loadConfiguration(filePaths, false); },
            .setDeviceParallelOps =
                [this](const PathString& folderPathPhrase, size_t parallelOps)
            {
                setDeviceParallelOpsForPhrase(currentConfig.mainCfg.deviceParallelOps, folderPathPhrase, parallelOps);
                updateWindowTitle();
            },
            .onFolderPathChanged = [this] { onFolderPathChanged(); }};
}

FolderPairLastSelected MainDialog::makeFolderPairLastSelected()
{
    return {.folderLeft = globalConfig.mainDlg.folderLastSelectedLeft,
            .folderRight = globalConfig.mainDlg.folderLastSelectedRight,
            .sftpKeyFile = globalConfig.sftpKeyFileLastSelected};
}

void MainDialog::openSyncConfigDialog(SyncConfigPanel panelToShow, int localPairIndexToShow)
{
    const MwrGuiConfig currentGuiCfg = getCurrentGuiConfig();
    GlobalPairConfig globalPairCfg = getGlobalPairConfig(currentGuiCfg.mainCfg);
    std::vector<LocalPairConfig> localPairCfgs = copyPairs(currentGuiCfg.mainCfg);

    const GlobalPairConfig globalPairCfgBefore = globalPairCfg;
    const std::vector<LocalPairConfig> localPairCfgsBefore = localPairCfgs;

    // The first pair shows its local buttons exactly when the configuration is one of several pairs
    // or of local settings: otherwise the dialog offers the common settings alone.
    const bool showMultiplePairs = localCompareButton->IsShown();
    if (!showMultiplePairs)
        localPairIndexToShow = -1;

    std::vector<PathString> emailHistory = convertTexts<PathString>(globalConfig.emailHistory);
    std::vector<PathString> commandHistory = convertTexts<PathString>(globalConfig.commandHistory);
    int returnCode = 0;
    {
        ConfigDialog dialog(this, panelToShow, localPairIndexToShow, showMultiplePairs, globalPairCfg, localPairCfgs,
                            globalConfig.defaultFilter, globalConfig.versioningFolderHistory, globalConfig.versioningFolderLastSelected,
                            globalConfig.logFolderHistory, globalConfig.logFolderLastSelected, globalConfig.logFolderPath,
                            globalConfig.folderHistoryMaxSize, globalConfig.sftpKeyFileLastSelected, emailHistory,
                            globalConfig.emailHistoryMaxSize, commandHistory, globalConfig.commandHistoryMaxSize);
        returnCode = dialog.ShowModal();
    } // the dialog writes its histories when it goes
    globalConfig.emailHistory = convertTexts<std::wstring>(emailHistory);
    globalConfig.commandHistory = convertTexts<std::wstring>(commandHistory);

    if (returnCode == 1)
        applySyncConfigChanges(globalPairCfgBefore, localPairCfgsBefore, globalPairCfg, localPairCfgs);
    updateWindowTitle();
}

void MainDialog::applySyncConfigChanges(const GlobalPairConfig& globalBefore, const std::vector<LocalPairConfig>& localBefore,
                                        const GlobalPairConfig& globalAfter, const std::vector<LocalPairConfig>& localAfter)
{
    // The dialog edits the pairs it was given and adds none; a list of any other length is not ours.
    if (localAfter.size() != additionalFolderPairs.size() + 1)
        return;
    setGlobalPairConfig(currentConfig.mainCfg, globalAfter);
    firstFolderPair->setValues(localAfter[0]);
    for (size_t i = 1; i < localAfter.size(); ++i)
        additionalFolderPairs[i - 1]->setValues(localAfter[i]);

    const SettingsDialogChanges changes = getSettingsDialogChanges(globalBefore, localBefore, globalAfter, localAfter);
    if (changes.comparison)
        clearComparisonResult(changes.comparisonVariant);
    if (changes.directions)
        applySyncDirections();
    if (changes.filter)
    {
        updateGlobalFilterButton();
        applyFilterConfig();
    }
}
}
