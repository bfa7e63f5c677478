// "Find" in the left and right file grids: from behind the cursor row of the grid that has (or last
// had) the focus, through the other grid and around to the cursor row itself. A hit moves the cursor
// there and remembers that grid for the next search from the search field; no hit says so and leaves
// the focus where it was.
#include "ui/main/main_dialog.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "ui/grids/file_grid.h"
#include "ui/view/grid_search_order.h"
#include "ui/widgets/grid_search.h"
#include "wx+/popup_dialog.h"

#include <wx/utils.h>

namespace mrq
{
namespace
{
// The file grid a window belongs to (a grid's focus sits in its cell area), or -1.
int64_t fileGridIdOf(wxWindow* window, const kiv::Grid& leftGrid, const kiv::Grid& rightGrid)
{
    for (const kiv::Grid* grid : {&leftGrid, &rightGrid})
        if (window && (window == grid || grid->IsDescendant(window)))
            return grid->GetId();
    return -1;
}
}

void MainDialog::findNext(bool searchAscending)
{
    const std::wstring searchText = searchPaneContent.isMade() ? searchEdit->GetValue().ToStdWstring() : std::wstring();
    if (searchText.empty())
        return showFindPanel(true);

    wxWindow* const focus = wxWindow::FindFocus();
    const bool focusInSearchPane = focus && (focus == searchPanel || searchPanel->IsDescendant(focus));
    const int64_t rememberedGridId = fileGridIdOf(wxWindow::FindWindowById(focusIdBeforeSearchPane), *leftGrid, *rightGrid);
    const bool rightFirst =
        searchStartsInRightGrid(fileGridIdOf(focus, *leftGrid, *rightGrid), focusInSearchPane, rememberedGridId, rightGrid->GetId());
    kiv::Grid& firstGrid = rightFirst ? *rightGrid : *leftGrid;
    kiv::Grid& secondGrid = rightFirst ? *leftGrid : *rightGrid;

    std::optional<SearchHit> hit;
    {
        wxBusyCursor busy;
        const SearchCase searchCase = matchCaseCheck->GetValue() ? SearchCase::respected : SearchCase::ignored;
        const std::vector<SearchLeg> legs =
            getSearchLegs(searchAscending, firstGrid.getGridCursor(), firstGrid.getRowCount(), secondGrid.getRowCount());
        hit = findNextRow(legs, [&](const SearchLeg& leg)
        { return searchGridText(leg.secondGrid ? secondGrid : firstGrid, searchText, leg.forward, leg.rowFirst, leg.rowEnd, searchCase); });
    }

    if (!hit)
    {
        // The focus stays where the search was started: from a grid, the next search from the field
        // begins in that grid again.
        if (!focusInSearchPane)
            focusIdBeforeSearchPane = focus ? focus->GetId() : -1;
        setSearchPaneShown(true);
        kiv::showNotificationDialog(this, kiv::DialogInfoType::info,
                                    kiv::PopupDialogCfg().setTitle(kiv::translate(L"Find")).setMainText(
                                        kiv::replaceCopy(kiv::translate(L"Cannot find %x"), L"%x", kiv::quotePath(searchText))));
        return;
    }

    kiv::Grid& foundGrid = hit->secondGrid ? secondGrid : firstGrid;
    filegrid::setLeadGrid(foundGrid);
    foundGrid.setGridCursor(hit->row, kiv::SelectEventMode::notify);
    focusIdBeforeSearchPane = foundGrid.GetId();
    if (!focusInSearchPane)
        foundGrid.SetFocus();
}
}
