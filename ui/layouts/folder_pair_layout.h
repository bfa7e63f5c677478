// The layout of one further folder pair's row in the main window: the left part (arrange and remove
// buttons, folder box, browse and online-storage buttons), the middle part (the three local settings
// buttons) and the right part (folder box, browse and online-storage buttons) in one line. Only the
// right part takes extra width. A row may also start without its controls, as high as a row with
// them, and get them later: the owner of a hundred rows makes only those it shows. No hooks: the main
// window binds the controls itself. GUI thread only; nothing fails.
#pragma once

#include "ui/widgets/folder_history_box.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/panel.h>

namespace mrq
{
class FolderPairPanelGenerated : public wxPanel
{
public:
    FolderPairPanelGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxSize(698, 67), long style = 0, const wxString& name = wxEmptyString);
    ~FolderPairPanelGenerated() override = default;

protected:
    // Without controls, rowHeight high, until makeControls(); the control pointers are null until then.
    struct ControlsLater
    {
        int rowHeight;
    };
    FolderPairPanelGenerated(wxWindow* parent, ControlsLater later);
    void makeControls();
    bool hasControls() const { return leftPanel != nullptr; }

    // Handed by the derived row to its folder selectors.
    wxButton* leftBrowseButton = nullptr;
    wxBitmapButton* leftCloudButton = nullptr;
    wxPanel* rightPanel = nullptr;
    wxButton* rightBrowseButton = nullptr;
    wxBitmapButton* rightCloudButton = nullptr;

public:
    // Reached by the main window and by the folder-pair code that also serves the first pair of
    // MainDialogGenerated, where the last four carry the same names.
    wxPanel* leftPanel = nullptr;
    wxBitmapButton* arrangePairButton = nullptr;
    wxBitmapButton* removePairButton = nullptr;
    FolderHistoryBox* leftFolderBox = nullptr;
    wxBitmapButton* localCompareButton = nullptr;
    wxBitmapButton* localFilterButton = nullptr;
    wxBitmapButton* localSyncButton = nullptr;
    FolderHistoryBox* rightFolderBox = nullptr;
};
}
