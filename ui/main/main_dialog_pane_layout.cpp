// The size handlers of the main window's panes: each pane turns its controls between a row and a
// column as its proportions cross a ratio (only then is it laid out again).
#include "ui/main/main_dialog.h"

#include "ui/main/folder_pair.h"
#include "ui/view/bar_room_rules.h"
#include "ui/view/main_refresh_rules.h"
#include "kiv/dpi_scale.h"
#include "wx+/window_layout.h"

#include <wx/wupdlock.h>

#include <algorithm>

namespace mrq
{
namespace
{
// Each box sizer directly inside the sizer gets the orientation.
void setOrientationOfInnerSizers(wxSizer& sizer, int orientation)
{
    for (wxSizerItem* item : sizer.GetChildren())
        if (auto* box = dynamic_cast<wxBoxSizer*>(item->GetSizer()))
            box->SetOrientation(orientation);
}
}

void MainDialog::onResizeTopButtonPanel(wxEvent& event)
{
    event.Skip();
    const wxSize size = topButtonsPanel->GetSize();
    const int orientation = isTopButtonPanelHorizontal(size.x, size.y) ? wxHORIZONTAL : wxVERTICAL;
    if (topButtonsSizer->GetOrientation() != orientation)
    {
        topButtonsSizer->SetOrientation(orientation);
        const bool horizontal = orientation == wxHORIZONTAL;
        if (wxSizer* compareGroup = compareButton->GetContainingSizer())
            if (wxSizerItem* first = compareGroup->GetItem(size_t{0}))
                first->SetProportion(horizontal ? 1 : 0);
        for (wxWindow* button : std::initializer_list<wxWindow*>{cancelButton, compareButton, syncButton})
            if (wxSizerItem* item = topButtonsSizer->GetItem(button, true /*recursive*/))
                item->SetProportion(horizontal ? 0 : 1);
        topButtonsPanel->Layout();
    }
    fitMainBar();
}

void MainDialog::onResizeConfigPanel(wxEvent& event)
{
    event.Skip();
    const wxSize size = configPanel->GetSize();
    const int orientation = isConfigPanelHorizontal(size.x, size.y) ? wxHORIZONTAL : wxVERTICAL;
    if (configSizer->GetOrientation() == orientation)
        return;
    // The button labels only fit below their buttons.
    for (wxSizerItem* item : configButtonsSizer->GetChildren())
        if (wxSizer* group = item->GetSizer())
            for (wxSizerItem* inner : group->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(inner->GetWindow()))
                    label->Show(orientation == wxVERTICAL);
    configSizer->SetOrientation(orientation);
    const int other = orientation == wxHORIZONTAL ? wxVERTICAL : wxHORIZONTAL;
    configButtonsSizer->SetOrientation(other);
    saveAsSizer->SetOrientation(other);
    configPanel->Layout();
}

void MainDialog::onResizeViewFilterPanel(wxEvent& event)
{
    event.Skip();
    const wxSize size = viewSettingsPanel->GetSize();
    const int orientation = isViewFilterPanelHorizontal(size.x, size.y) ? wxHORIZONTAL : wxVERTICAL;
    if (viewSettingsSizer->GetOrientation() != orientation)
    {
        viewSettingsSizer->SetOrientation(orientation);
        viewButtonsSizer->SetOrientation(orientation);
        statisticsSizer->SetOrientation(orientation);
        setOrientationOfInnerSizers(*viewButtonsSizer, orientation == wxHORIZONTAL ? wxVERTICAL : wxHORIZONTAL);
        viewSettingsPanel->Layout();
        statisticsPanel->Layout();
    }
    fitViewSettingsBar();
}

void MainDialog::onResizeStatusRow(wxEvent& event)
{
    event.Skip();
    fitStatusRow();
}

void MainDialog::onResizeFolderPairs(wxEvent& event)
{
    event.Skip();
    // The window's frame, which its minimum includes, is known once it is shown; the docks at the left
    // may have become wider. Once the layout in progress is done: resizing inside it would nest layouts.
    if (event.GetEventType() == wxEVT_SIZE)
        CallAfter([this] {
            fitSideDocksToBars();
            fitMinSizeToLayout();
        });
}

void MainDialog::onFolderPairsScrolled(wxEvent& event)
{
    event.Skip();
    // Once the scroll area has moved: its own handling comes after this one. A mouse wheel's step
    // scrolls by about three rows: those are there before it.
    CallAfter([this] { makeFolderPairRowsInView(3); });
}

void MainDialog::onLayoutOnFirstIdle(wxIdleEvent& event)
{
    event.Skip();
    Unbind(wxEVT_IDLE, &MainDialog::onLayoutOnFirstIdle, this);
    wxWindowUpdateLocker freeze(this);
    for (FolderPairPanel* panel : additionalFolderPairs)
        if (panel->hasControls())
            panel->Layout();
    Layout();
    topButtonsPanel->Layout();
}

int MainDialog::getMinClientWidth(std::initializer_list<std::pair<const wxWindow*, int>> barNeeds)
{
    // Each bar needs its own minimum beside what the layout puts left and right of it: the docks at the
    // left, its gripper and border.
    const int clientWidth = GetClientSize().x;
    int minWidth = 0;
    for (const auto& [bar, needs] : barNeeds)
    {
        const wxRect placed = bar->GetRect();
        minWidth = std::max(minWidth, placed.x + needs + std::max(0, clientWidth - placed.GetRight() - 1));
    }
    return minWidth;
}

int MainDialog::getBarsClientWidth()
{
    // The bars at their least: the window's minimum does not follow what a comparison puts in them.
    const int mainBarNeeds = topButtonsSizer->GetOrientation() == wxHORIZONTAL ? getMainBarLeastWidth(measureMainBar())
                                                                               : topButtonsPanel->GetSizer()->CalcMin().x;
    const int viewBarNeeds = viewSettingsSizer->GetOrientation() == wxHORIZONTAL ? getViewBarLeastWidth()
                                                                                 : viewSettingsPanel->GetSizer()->CalcMin().x;
    return getMinClientWidth({{topButtonsPanel, mainBarNeeds}, {folderPairsPanel, getFolderPairsLeastWidth()}, {viewSettingsPanel, viewBarNeeds}});
}

void MainDialog::fitMinSizeToLayout()
{
    if (IsBeingDeleted() || GetClientSize().x <= 0 || topButtonsPanel->GetSize().x <= 0)
        return; // hidden (during a synchronisation): nothing is placed to measure
    // The docks at the sides give up width down to their least (fitSideDocksToBars).
    int docksCanGive = 0;
    for (const SideDock& dock : getSideDocks())
        docksCanGive += dock.widths.width - dock.widths.least;
    const wxSize minSize = ClientToWindowSize({getBarsClientWidth() - docksCanGive, kiv::dipToPixels(400)});
    if (minSize == GetMinSize())
        return;
    kiv::WindowLayout::setMinSizeWithinWorkArea(*this, minSize);
}
}
