// Dragging the background of the main window's panels with the left button moves the main window, as
// its title bar would, except inside a pane that the user has undocked into a floating frame of its
// own: there the press goes on to the pane (and the floating frame moves by its own title bar).
// GUI thread only; nothing fails.
//
//   press on a docked pane's panel, or on a label inside it  => the main window moves
//   press on a floating pane's panel, or on a label inside it => passed on, nothing moves
#pragma once

#include "wx+/dialog_helpers.h"

#include <wx/aui/framemanager.h>

namespace mrq
{
// Created by the main window after its panes exist (windows created later are not bound) and kept for
// its lifetime; paneManager is the main window's own.
class PanelMoveWindow : public kiv::MouseMoveWindow
{
public:
    PanelMoveWindow(wxWindow& mainWindow, wxAuiManager& paneManager);

    bool allowMove(const wxMouseEvent& event) override;

private:
    wxAuiManager& paneManager_;
};
}
