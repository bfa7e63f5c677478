#include "ui/main/panel_move_window.h"

namespace mrq
{
PanelMoveWindow::PanelMoveWindow(wxWindow& mainWindow, wxAuiManager& paneManager) :
    kiv::MouseMoveWindow(mainWindow, false /*the frame's own background is its client area's panels*/), paneManager_(paneManager)
{
}

// The pane's own panel is asked for, and so is every window inside it: a label in a floating pane
// must not drag the main window that the pane has left.
bool PanelMoveWindow::allowMove(const wxMouseEvent& event)
{
    for (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()); window && !window->IsTopLevel(); window = window->GetParent())
        if (const wxAuiPaneInfo& pane = paneManager_.GetPane(window); pane.IsOk())
            return !pane.IsFloating();
    return true;
}
}
