// The layout of copying items to another folder: header image and question, the read-only list of the
// items and the target folder row (folder history box, "Browse", online storage) on the window-coloured
// panel, then the two options, both ticked, at the left and "Cancel" and "Copy" (wxID_OK, bold,
// default) at the right. Resizable and maximisable. Three hooks, each letting the event continue by
// default; the folder row's buttons belong to the dialog's folder selector. GUI thread only.
#pragma once

#include "ui/widgets/folder_history_box.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace mrq
{
class CopyToDlgGenerated : public wxDialog
{
public:
    CopyToDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(), const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    ~CopyToDlgGenerated() override = default;

    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapHeader;
    wxStaticText* m_staticTextHeader;
    wxTextCtrl* m_textCtrlItemList;
    FolderHistoryBox* m_comboBoxTargetFolder;
    wxButton* m_buttonBrowse;
    wxBitmapButton* m_bpButtonOnlineStorage;
    wxBoxSizer* m_sizerStdButtons;
    wxCheckBox* m_checkBoxKeepRelativePaths;
    wxCheckBox* m_checkBoxOverwriteExisting;
    wxButton* m_buttonCopy;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onConfirm(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
