// The layout of one further folder pair's row in the main window: the left part (arrange and remove
// buttons, folder box, browse and online-storage buttons), the middle part (the three local settings
// buttons) and the right part (folder box, browse and online-storage buttons) in one line. Only the
// right part takes extra width. No hooks: the main window binds the controls itself. GUI thread only;
// nothing fails.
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
    // Handed by the derived row to its folder selectors.
    wxButton* leftBrowseButton;
    wxBitmapButton* leftCloudButton;
    wxPanel* rightPanel;
    wxButton* rightBrowseButton;
    wxBitmapButton* rightCloudButton;

public:
    // Reached by the main window and by the folder-pair code that also serves the first pair of
    // MainDialogGenerated, where the last four carry the same names.
    wxPanel* leftPanel;
    wxBitmapButton* arrangePairButton;
    wxBitmapButton* removePairButton;
    FolderHistoryBox* leftFolderBox;
    wxBitmapButton* localCompareButton;
    wxBitmapButton* localFilterButton;
    wxBitmapButton* localSyncButton;
    FolderHistoryBox* rightFolderBox;
};
}
