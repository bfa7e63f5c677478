// The main window's part of the global settings: put into the new window once (size and place, grid
// columns and orders, histories, switches, pane layout of the current display scale) and read back
// from it once, just before it goes away or is rebuilt.
#include "ui/main/main_dialog.h"

#include "kiv/dpi_scale.h"
#include "localization/translations.h"
#include "ui/grids/cfg_grid.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "ui/view/global_settings_rules.h"
#include "ui/view/grid_column_attributes.h"
#include "wx+/color_theme.h"
#include "wx+/window_layout.h"

#include <map>

namespace mrq
{
namespace
{
// Panes whose sizes the window decides; a stored layout keeps only where they dock.
constexpr const wchar_t* panesWithBuiltInSizes[] = {L"ProgressPanel", L"TopPanel", L"FoldersPanel", L"SearchPanel", L"ViewFilterPanel", L"ConfigPanel"};
// Closed whatever the stored layout says.
constexpr const wchar_t* panesStartingHidden[] = {L"ProgressPanel", L"SearchPanel", L"LogPanel"};
}

// Puts the settings into widgets that already exist; the two folder history objects are attached
// here, not filled from globalCfg. What it applies is largely what collectGlobalConfig reads back,
// so a setting added to one side usually needs its counterpart in the other.
void MainDialog::setGlobalCfgOnInit(const GlobalConfig& globalCfg)
{
    // The whole struct is kept, not just what the widgets show: collectGlobalConfig starts from
    // this copy, so settings without a widget reach the next save unchanged.
    globalConfig = globalCfg;
    const DpiLayout layout = getLayoutForScale(globalCfg.dpiLayouts, kiv::getDpiScalePercent());

    // The first start's size shows the whole main bar beside the docks at the left, with room for a
    // window frame, whose size is known only once the window is shown.
    const wxSize defaultSize(std::max(kiv::dipToPixels(900), getMinClientWidth({{topButtonsPanel, topButtonsPanel->GetSizer()->CalcMin().x}}) +
                                                                 kiv::dipToPixels(16)),
                             kiv::dipToPixels(600));
    // The default width is the larger of two values. At 100 percent scale, a bar needing 950
    // pixels gives max(900, 950 + 16) = 966, while one needing 700 gives 900.
    kiv::WindowLayout::setInitial(*this, kiv::WindowLayout::toScreenRect(layout.mainWindow), defaultSize);

    leftGrid->setColumnConfig(toGridColumnAttributes(layout.fileColumnAttribsLeft, getFileGridDefaultColAttribs()));
    rightGrid->setColumnConfig(toGridColumnAttributes(layout.fileColumnAttribsRight, getFileGridDefaultColAttribs()));
    // The sash offset sits in the global part, not in the layout of one display scale, so all
    // scales share it.
    gridSplitter->setSashOffset(globalCfg.sashOffset);
    gridSplitter->updateWindowSizes();

    overviewGrid->setColumnConfig(toGridColumnAttributesTree(layout.overviewColumnAttribs, getOverviewDefaultColAttribs()));
    treegrid::setPercentBarShown(*overviewGrid, globalCfg.mainDlg.overviewShowPercentage);
    treegrid::getDataTree(*overviewGrid).setSortOrder({globalCfg.mainDlg.overviewSortColumn, globalCfg.mainDlg.overviewSortAscending});
    overviewGrid->Refresh();

    ConfigView& cfgView = cfggrid::getDataView(*configHistoryGrid);
    cfgView.setItems(globalCfg.mainDlg.cfgHistory);
    configHistoryGrid->setColumnConfig(toGridColumnAttributes(layout.configColumnAttribs, getCfgGridDefaultColAttribs()));
    cfgView.setSortDirection(globalCfg.mainDlg.cfgGridSortColumn, globalCfg.mainDlg.cfgGridSortAscending);
    cfgView.sortRows();
    cfggrid::setSyncOverdueDays(*configHistoryGrid, globalCfg.mainDlg.cfgGridSyncOverdueDays);
    configHistoryGrid->Refresh();

    std::vector<PathString> cfgFilePaths;
    for (const ConfigFileItem& item : globalCfg.mainDlg.cfgHistory)
        cfgFilePaths.push_back(item.cfgFilePath);
    cfgHistoryRemoveObsolete(cfgFilePaths);
    cfgHistoryUpdateNotes(cfgFilePaths);

    // The additional pairs' rows get these same two objects in makeFolderPairPanel, so every row
    // shares one history per side, and collectGlobalConfig has a single list per side to save.
    leftFolderBox->setHistory(folderHistoryLeft);
    rightFolderBox->setHistory(folderHistoryRight);

    setIconSize(globalCfg.iconSize, globalCfg.showIcons);
    filegrid::setItemPathForm(*leftGrid, globalCfg.itemPathFormatLeftGrid);
    filegrid::setItemPathForm(*rightGrid, globalCfg.itemPathFormatRightGrid);

    applyStoredPaneLayout(layout.panelLayout);
}

// Saves what the stored text would overwrite, loads the text, then puts the saved parts back. If
// the text is not usable the load is skipped, the write-backs change nothing, and the built-in
// arrangement stays apart from the panes hidden at the end.
void MainDialog::applyStoredPaneLayout(const std::wstring& panelLayout)
{
    wxAuiPaneInfoArray& panes = auiManager.GetAllPanes();
    // Keyed by pane name, which stays the same in every language, and filled before the load
    // replaces the captions.
    std::map<wxString, wxString> captions;
    for (size_t i = 0; i < panes.GetCount(); ++i)
        captions[panes[i].name] = panes[i].caption;
    struct Sizes
    {
        wxSize best;
        wxSize min;
    };
    // A name without a pane is left out. The write-back below can therefore call GetPane without
    // checking again and never writes to the shared null pane that wxAUI returns for unknown
    // names.
    std::map<wxString, Sizes> builtInSizes;
    for (const wchar_t* name : panesWithBuiltInSizes)
        if (const wxAuiPaneInfo& pane = auiManager.GetPane(name); pane.IsOk())
            builtInSizes[name] = {pane.best_size, pane.min_size};

    // Without an update here, the loaded sizes and captions are corrected before the single Update
    // at the end lays anything out.
    if (isUsablePaneLayout(panelLayout, L"CenterPanel"))
        auiManager.LoadPerspective(panelLayout, false /*update*/);

    // The stored text carries the captions of the language it was saved in.
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (const auto it = captions.find(panes[i].name); it != captions.end())
            panes[i].Caption(it->second);
    for (const auto& [name, sizes] : builtInSizes)
        auiManager.GetPane(name).BestSize(sizes.best).MinSize(sizes.min);
    // LogPanel is hidden here but is not among the panes with built-in sizes, so it keeps its
    // stored size for when it is next shown.
    for (const wchar_t* name : panesStartingHidden)
        if (wxAuiPaneInfo& pane = auiManager.GetPane(name); pane.IsOk())
            pane.Hide();
    auiManager.Update();
}

GlobalConfig MainDialog::collectGlobalConfig()
{
    if (!IsFrozen())
        Freeze(); // for good: the window is closed or rebuilt next
    // Has to run before globalConfig is copied: it writes folderPairsMax into the member, and a
    // copy made earlier would miss the user's last resize.
    updateVisibleFolderPairCount();

    GlobalConfig globalCfg = globalConfig;
    globalCfg.programLanguage = getCurrentLanguage();

    // Takes the entry of the current scale or adds an empty one. With entries for 100 and 150 and
    // a scale of 150, the second is rewritten and the first stays; at 200 a third appears. The
    // reference points into the local copy, not into globalConfig.
    DpiLayout& layout = globalCfg.dpiLayouts.try_emplace(kiv::getDpiScalePercent()).first->second;
    layout.fileColumnAttribsLeft = fromGridColumnAttributes<ColumnTypeRim>(leftGrid->getColumnConfig());
    layout.fileColumnAttribsRight = fromGridColumnAttributes<ColumnTypeRim>(rightGrid->getColumnConfig());
    globalCfg.sashOffset = gridSplitter->getSashOffset();

    layout.overviewColumnAttribs = fromGridColumnAttributes<ColumnTypeTree>(overviewGrid->getColumnConfig());
    globalCfg.mainDlg.overviewShowPercentage = treegrid::isPercentBarShown(*overviewGrid);
    const TreeView::SortOrder overviewSort = treegrid::getDataTree(*overviewGrid).getSortOrder();
    globalCfg.mainDlg.overviewSortColumn = overviewSort.column;
    globalCfg.mainDlg.overviewSortAscending = overviewSort.ascending;

    const ConfigView& cfgView = cfggrid::getDataView(*configHistoryGrid);
    globalCfg.mainDlg.cfgHistory = getCfgHistoryToSave(cfgView.getItemsByLastUse(), lastRunConfigPath, globalCfg.mainDlg.cfgHistoryMaxSize,
                                                       kiv::isDarkAppearance());
    // A negative row means there is none at the top. It is clamped before the cast, since -1 as
    // size_t would be a huge position: -1 is stored as 0, 7 as 7.
    globalCfg.mainDlg.cfgGridScrollPos = static_cast<size_t>(std::max<int64_t>(configHistoryGrid->getRowAtWinPos(0), 0));
    layout.configColumnAttribs = fromGridColumnAttributes<ColumnTypeCfg>(configHistoryGrid->getColumnConfig());
    globalCfg.mainDlg.cfgGridSyncOverdueDays = cfggrid::getSyncOverdueDays(*configHistoryGrid);
    globalCfg.mainDlg.cfgGridSortColumn = cfgView.getSortDirection().column;
    globalCfg.mainDlg.cfgGridSortAscending = cfgView.getSortDirection().ascending;

    globalCfg.mainDlg.lastUsedCfgFiles = activeConfigFiles;
    globalCfg.mainDlg.folderHistoryLeft = folderHistoryLeft->getList();
    globalCfg.mainDlg.folderHistoryRight = folderHistoryRight->getList();
    fitSearchPane(); // its sizes are part of the layout
    globalCfg.mainDlg.searchCaseSensitive = matchCaseCheck->GetValue();

    // SavePerspective writes a pane's best_size, not its current size, so the size the user
    // dragged the log to must be copied there first. The pane is held by reference for that
    // reason.
    if (wxAuiPaneInfo& logPaneInfo = auiManager.GetPane(L"LogPanel"); logPaneInfo.IsOk() && logPaneInfo.IsShown())
    {
        // A maximized log fills the whole area and has the other panes hidden. Restoring it brings
        // them back before the save, and its temporary size is not recorded.
        if (logPaneInfo.IsMaximized())
            auiManager.RestorePane(logPaneInfo);
        else
            logPaneInfo.best_size = logPaneInfo.window->GetSize();
    }
    // Must follow every pane change above, because the text captures the manager's state at this
    // moment.
    layout.panelLayout = auiManager.SavePerspective().ToStdWstring();
    // A rectangle that is already held wins, so a later call does not replace it with the window's
    // state at that time.
    if (!windowLayoutBeforeClose)
        windowLayoutBeforeClose = kiv::WindowLayout::toSavedRect(kiv::WindowLayout::getBeforeClose(*this));
    layout.mainWindow = *windowLayoutBeforeClose;
    return globalCfg;
}
}
