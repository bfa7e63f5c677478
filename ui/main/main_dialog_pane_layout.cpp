// The size handlers of the main window's panes: each pane turns its controls between a row and a
// column as its proportions cross a ratio (only then is it laid out again), and the additional folder
// pairs keep their left folder fields in line with the first pair's.
#include "ui/main/main_dialog.h"

#include "ui/main/folder_pair.h"
#include "ui/view/main_refresh_rules.h"

#include <wx/wupdlock.h>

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
    if (topButtonsSizer->GetOrientation() == orientation)
        return;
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
    if (viewSettingsSizer->GetOrientation() == orientation)
        return;
    viewSettingsSizer->SetOrientation(orientation);
    viewButtonsSizer->SetOrientation(orientation);
    statisticsSizer->SetOrientation(orientation);
    setOrientationOfInnerSizers(*viewButtonsSizer, orientation == wxHORIZONTAL ? wxVERTICAL : wxHORIZONTAL);
    viewSettingsPanel->Layout();
    statisticsPanel->Layout();
}

void MainDialog::onResizeFolderPairs(wxEvent& event)
{
    event.Skip();
    const int width = firstPairLeftPanel->GetSize().x;
    for (FolderPairPanel* panel : additionalFolderPairs)
        panel->leftPanel->SetMinSize({width, -1});
}

void MainDialog::onLayoutOnFirstIdle(wxIdleEvent& event)
{
    event.Skip();
    Unbind(wxEVT_IDLE, &MainDialog::onLayoutOnFirstIdle, this);
    wxWindowUpdateLocker freeze(this);
    for (FolderPairPanel* panel : additionalFolderPairs)
        panel->Layout();
    Layout();
    topButtonsPanel->Layout();
}
}
