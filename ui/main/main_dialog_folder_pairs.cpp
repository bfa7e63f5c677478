// The additional folder pairs of the main window: inserted from a pool of hidden panels before new ones
// are made, moved up by exchanging their values, removed into the pool, and the folders pane sized to
// a remembered number of rows. Only the rows in view and a few beside them get their controls; the
// others wait for them (folder_pair.h) until they are scrolled to or reached by the keyboard. Each structural change keeps the comparison result in pair order: an
// insertion drops it, a move swaps the two entries, a removal drops the pair's entry.
#include "ui/main/main_dialog.h"

#include "kiv/dpi_scale.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/folder_pair.h"
#include "ui/view/folder_pair_rows.h"
#include "wx+/buttons.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include <wx/app.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cmath>

namespace mrq
{
namespace
{
wxImage makeArrangeButtonImage()
{
    wxImage arrow = kiv::loadImage("button_arrow_right");
    if (wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft && arrow.IsOk())
        arrow = arrow.Mirror();
    const wxImage& sizeOf = kiv::loadImage("item_add");
    if (!arrow.IsOk() || !sizeOf.IsOk())
        return arrow;
    return kiv::resizeCanvas(arrow, sizeOf.GetSize(), wxALIGN_CENTER);
}
}

FolderPairPanel* MainDialog::makeFolderPairPanel()
{
    // Bound once per panel: a panel from the pool keeps them, and the handlers look up where it is now.
    const auto finishControls = [this](FolderPairPanel& panel)
    {
        panel.leftFolderBox->setHistory(folderHistoryLeft);
        panel.rightFolderBox->setHistory(folderHistoryRight);
        kiv::setButtonImage(*panel.arrangePairButton, makeArrangeButtonImage());
        panel.localCompareButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event)
                                       { onAdditionalPairLocalSettings(event, SyncConfigPanel::comparison); });
        panel.localFilterButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { onAdditionalPairLocalSettings(event, SyncConfigPanel::filter); });
        panel.localSyncButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { onAdditionalPairLocalSettings(event, SyncConfigPanel::sync); });
        panel.arrangePairButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { onShowFolderPairOptions(event); });
        panel.arrangePairButton->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { onShowFolderPairOptions(event); });
        panel.removePairButton->Bind(wxEVT_BUTTON, &MainDialog::onRemoveAdditionalPair, this);
        alignFolderPairRow(panel);
    };

    // The first row is made at once: the rows that wait take its height.
    const std::optional<int> rowHeight = getFolderPairRowHeight();
    FolderPairPanel* panel = rowHeight ? new FolderPairPanel(extraPairsScrollPanel, *this, makeFolderPairCalls(), makeFolderPairLastSelected(),
                                                             finishControls, *rowHeight)
                                       : new FolderPairPanel(extraPairsScrollPanel, *this, makeFolderPairCalls(), makeFolderPairLastSelected(),
                                                             finishControls);
    panel->Bind(wxEVT_CHAR_HOOK, &MainDialog::onAddFolderPairKeyEvent, this);
    return panel;
}

std::optional<int> MainDialog::getFolderPairRowHeight() const
{
    for (const std::vector<FolderPairPanel*>* panels : {&additionalFolderPairs, &spareFolderPairPanels})
        for (const FolderPairPanel* panel : *panels)
            if (panel->hasControls())
                return panel->GetEffectiveMinSize().y;
    return std::nullopt;
}

void MainDialog::makeFolderPairRowsInView(size_t marginRows)
{
    if (additionalFolderPairs.empty() || IsBeingDeleted())
        return;
    const int rowHeight = additionalFolderPairs[0]->GetEffectiveMinSize().y; // made or waiting, all rows are as high
    // Before the panes are laid out the scroll area has no height yet: the pane is sized for the
    // remembered number of rows.
    const int clientHeight = extraPairsScrollPanel->GetClientSize().y;
    const int viewHeight =
        clientHeight > 0 ? clientHeight : visibleFolderPairRows ? static_cast<int>(std::ceil(*visibleFolderPairRows * rowHeight)) : 0;
    const int viewTop = extraPairsScrollPanel->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const FolderPairRowSpan rows = getFolderPairRowsNearView(viewTop, viewHeight, rowHeight, additionalFolderPairs.size(), marginRows);
    for (size_t i = rows.first; i < rows.end; ++i)
        additionalFolderPairs[i]->makeControls();
}

void MainDialog::putFolderPairPanelInPool(FolderPairPanel* panel)
{
    panel->Hide();
    // Made panels are taken back first: the rows they come back as are the ones in view.
    if (panel->hasControls())
        spareFolderPairPanels.push_back(panel);
    else
        spareFolderPairPanels.insert(spareFolderPairPanels.begin(), panel);
}

void MainDialog::showAdditionalFolderPairs(const std::vector<LocalPairConfig>& newPairs, size_t pos)
{
    pos = std::min(pos, additionalFolderPairs.size());
    for (size_t i = 0; i < newPairs.size(); ++i)
    {
        FolderPairPanel* panel = nullptr;
        if (!spareFolderPairPanels.empty())
        {
            panel = spareFolderPairPanels.back();
            spareFolderPairPanels.pop_back();
            panel->Show();
        }
        else
            panel = makeFolderPairPanel();

        extraPairsSizer->Insert(pos + i, panel, 0, wxEXPAND, 0);
        additionalFolderPairs.insert(additionalFolderPairs.begin() + static_cast<ptrdiff_t>(pos + i), panel);
        panel->setValues(newPairs[i]);
    }
}

void MainDialog::insertAddFolderPair(const std::vector<LocalPairConfig>& newPairs, size_t pos)
{
    if (newPairs.empty())
        return;
    showAdditionalFolderPairs(newPairs, pos);
    refreshFolderPairLayout();
    clearComparisonResult(false); // one more pair than the result has
}

void MainDialog::moveFolderPairUp(size_t pos)
{
    if (pos >= additionalFolderPairs.size())
        return;
    FolderPairPanel& lower = *additionalFolderPairs[pos];
    const LocalPairConfig lowerValues = lower.getValues();
    if (pos == 0)
    {
        lower.setValues(firstFolderPair->getValues());
        firstFolderPair->setValues(lowerValues);
    }
    else
    {
        FolderPairPanel& upper = *additionalFolderPairs[pos - 1];
        lower.setValues(upper.getValues());
        upper.setValues(lowerValues);
    }

    moveComparisonResultUp(comparisonResult, pos);

    refreshFolderPairLayout(); // the first pair's local settings may have come or gone
    showComparisonResultInGrids();
}

void MainDialog::removeFolderPair(size_t pos)
{
    if (pos >= additionalFolderPairs.size())
        return;
    FolderPairPanel* panel = additionalFolderPairs[pos];
    additionalFolderPairs.erase(additionalFolderPairs.begin() + static_cast<ptrdiff_t>(pos));
    extraPairsSizer->Detach(panel);
    putFolderPairPanelInPool(panel);

    refreshFolderPairLayout();

    // entry 0 belongs to the first pair, entry n + 1 to additional pair n
    if (pos + 1 < comparisonResult.size())
    {
        if (removeComparisonResultAt(comparisonResult, static_cast<int64_t>(pos + 1)))
            combinedRunLog.reset();
        showComparisonResultInGrids();
    }
}

void MainDialog::onRemoveAdditionalPair(wxCommandEvent& event)
{
    if (const std::optional<size_t> pos = findFolderPairIndexForWindow(event))
    {
        wxWindowUpdateLocker freeze(this);
        removeFolderPair(*pos);
    }
}

void MainDialog::onAdditionalPairLocalSettings(wxCommandEvent& event, SyncConfigPanel panelToShow)
{
    if (const std::optional<size_t> pos = findFolderPairIndexForWindow(event))
        openSyncConfigDialog(panelToShow, static_cast<int>(*pos) + 1);
}

std::optional<size_t> MainDialog::findFolderPairIndexForWindow(const wxEvent& event) const
{
    for (const wxWindow* window = dynamic_cast<const wxWindow*>(event.GetEventObject()); window; window = window->GetParent())
        if (const auto it = std::find(additionalFolderPairs.begin(), additionalFolderPairs.end(), window); it != additionalFolderPairs.end())
            return static_cast<size_t>(it - additionalFolderPairs.begin());
    return std::nullopt;
}

void MainDialog::showComparisonResultInGrids(const SyncStatistics* statisticsOfResult)
{
    filegrid::setData(*leftGrid, comparisonResult);
    treegrid::setData(*overviewGrid, comparisonResult);
    updateGui(statisticsOfResult);
}

void MainDialog::refreshFolderPairLayout()
{
    updateVisibleFolderPairCount(); // a pane the user resized keeps its size

    const bool haveAdditionalPairs = !additionalFolderPairs.empty();
    removePairButton->Show(haveAdditionalPairs);
    firstPairLeftPanel->Layout();

    const LocalPairConfig firstPair = firstFolderPair->getValues();
    const bool showLocalButtons = haveAdditionalPairs || firstPair.localCompareSettings || firstPair.localSyncSettings ||
                                  !isNullFilter(firstPair.localFilter);
    for (wxWindow* button : {static_cast<wxWindow*>(localCompareButton), static_cast<wxWindow*>(localFilterButton),
                             static_cast<wxWindow*>(localSyncButton)})
        button->Show(showLocalButtons);
    kiv::setButtonImage(*swapSidesButton, kiv::loadImage(showLocalButtons ? "swap_slim" : "swap"), kiv::dipToPixels(3));
    firstPairCenterPanel->InvalidateBestSize(); // its buttons came or went
    firstPairCenterPanel->Layout();
    fitFolderPairHalves(false); // the remove button came or went, and rows may have come

    // A row just taken from the pool or made has not been laid out yet: its size is not its height.
    const int rowHeight = haveAdditionalPairs ? additionalFolderPairs[0]->GetEffectiveMinSize().GetHeight() : 0;
    const int headHeight = getFolderPairsHeadHeight();
    const double pairCount = static_cast<double>(additionalFolderPairs.size());
    const double shownRows = getShownFolderPairRows(globalConfig.mainDlg.folderPairsMax, additionalFolderPairs.size());
    visibleFolderPairRows = shownRows;

    if (wxAuiPaneInfo& pane = auiManager.GetPane(folderPairsPanel);
        pane.IsOk() && (pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM))
    {
        pane.BestSize(-1, headHeight + static_cast<int>(std::lround(rowHeight * shownRows)));
        pane.MinSize(kiv::dipToPixels(100), headHeight + static_cast<int>(std::lround(rowHeight * std::min(pairCount, 1.5))));
        pane.Position(0);
        auiManager.Update();
        // The manager takes a new best size only from a pane that was fixed in between.
        pane.Fixed();
        auiManager.Update();
        pane.Resizable();
        auiManager.Update();
    }
    makeFolderPairRowsInView(0); // the rows beside the view follow once the window is on screen
}

void MainDialog::updateVisibleFolderPairCount()
{
    if (!visibleFolderPairRows)
        return;
    const int headHeight = getFolderPairsHeadHeight();
    const int rowHeight =
        !additionalFolderPairs.empty() ? additionalFolderPairs[0]->GetEffectiveMinSize().GetHeight() : firstPairLeftPanel->GetSize().GetHeight();
    if (const std::optional<int> rows =
            getRememberedFolderPairRows(folderPairsPanel->GetSize().GetHeight(), headHeight, rowHeight, *visibleFolderPairRows))
        globalConfig.mainDlg.folderPairsMax = *rows;
}

int MainDialog::getFolderPairsHeadHeight() const
{
    wxSizerItem* firstPairRow = folderPairsPanel->GetSizer()->GetItem(static_cast<size_t>(0));
    return folderPairsPanel->GetWindowBorderSize().GetHeight() + (firstPairRow ? firstPairRow->CalcMin().GetHeight() : 0);
}
}
