// The layout of the question before deleting items: header image and question, the read-only list of
// the items on the window-coloured panel (all spare size), then "&Trash" at the left and "Cancel"
// and the confirm button (wxID_OK, bold, default; labelled by the dialog) at the right.
// Resizable and maximisable. Four hooks, each letting the event continue by default. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace mrq
{
class DeleteDlgGenerated : public wxDialog
{
public:
    DeleteDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(), const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    ~DeleteDlgGenerated() override = default;

    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapHeader;
    wxStaticText* m_staticTextHeader;
    wxTextCtrl* m_textCtrlItemList;
    wxBoxSizer* m_sizerStdButtons;
    wxCheckBox* m_checkBoxRecycleBin;
    wxButton* m_buttonDelete;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onToggleRecycleBin(wxCommandEvent& event) { event.Skip(); }
    virtual void onConfirm(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
