// The docks at the main window's sides (the configuration and the overview, where the default layout
// puts them) give up width as the window narrows, down to their panes' least widths, so that the
// bars between them keep what they need; they take it back, up to the width they had, as the window
// widens (ui/view/bar_room_rules.h decides). The window's minimum counts them at their least.
#include "ui/main/main_dialog.h"

#include "ui/view/bar_room_rules.h"

#include <algorithm>

namespace mrq
{
std::vector<MainDialog::SideDock> MainDialog::getSideDocks()
{
    // Outside the bars: the layers the manager lays around the bars' docks.
    const int barsLayer = auiManager.GetPane(folderPairsPanel).dock_layer;
    std::vector<SideDock> docks;
    wxAuiPaneInfoArray& panes = auiManager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        wxAuiPaneInfo& pane = panes[i];
        if (!pane.IsShown() || !pane.IsDocked() || !pane.window || pane.dock_layer <= barsLayer ||
            (pane.dock_direction != wxAUI_DOCK_LEFT && pane.dock_direction != wxAUI_DOCK_RIGHT) ||
            pane.window == topButtonsPanel || pane.window == folderPairsPanel || pane.window == viewSettingsPanel)
            continue;
        const auto sameDock = [&pane](const SideDock& dock) {
            const wxAuiPaneInfo& first = *dock.panes.front();
            return first.dock_direction == pane.dock_direction && first.dock_layer == pane.dock_layer && first.dock_row == pane.dock_row;
        };
        auto dock = std::find_if(docks.begin(), docks.end(), sameDock);
        if (dock == docks.end())
            dock = docks.insert(docks.end(), SideDock{});
        dock->panes.push_back(&pane);
        dock->widths.width = std::max(dock->widths.width, pane.window->GetSize().x);
        dock->widths.least = std::max(dock->widths.least, pane.min_size.x);
    }
    for (SideDock& dock : docks)
    {
        dock.widths.least = std::min(dock.widths.least, dock.widths.width); // a dock the user made narrower keeps that
        const auto wanted = sideDockWidthsWanted.find(dock.panes.front()->name);
        dock.widths.wanted = std::max(dock.widths.width, wanted != sideDockWidthsWanted.end() ? wanted->second : 0);
    }
    return docks;
}

void MainDialog::fitSideDocksToBars()
{
    if (IsBeingDeleted() || GetClientSize().x <= 0 || topButtonsPanel->GetSize().x <= 0 || IsIconized())
        return;
    std::vector<SideDock> docks = getSideDocks();
    std::vector<SideDockWidths> widths;
    for (const SideDock& dock : docks)
        widths.push_back(dock.widths);
    const std::vector<int> fitted = fitSideDocks(GetClientSize().x - getBarsClientWidth(), widths);

    std::vector<wxAuiPaneInfo*> changed;
    for (size_t i = 0; i < docks.size(); ++i)
    {
        const SideDockWidths& dock = docks[i].widths;
        if (fitted[i] == dock.width)
            continue;
        const wxString& name = docks[i].panes.front()->name;
        if (fitted[i] < dock.wanted)
            sideDockWidthsWanted[name] = dock.wanted;
        else
            sideDockWidthsWanted.erase(name);
        for (wxAuiPaneInfo* pane : docks[i].panes)
        {
            pane->best_size = {fitted[i], pane->window->GetSize().y};
            changed.push_back(pane);
        }
    }
    if (changed.empty())
        return;
    // The manager takes a new dock width from its panes' best sizes only from panes fixed in between.
    for (wxAuiPaneInfo* pane : changed)
        pane->Fixed();
    auiManager.Update();
    for (wxAuiPaneInfo* pane : changed)
        pane->Resizable();
    auiManager.Update();
}

void MainDialog::updatePanesToBars()
{
    auiManager.Update();
    fitSideDocksToBars();
}
}
