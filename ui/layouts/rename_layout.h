// The layout of renaming items: header image and question, the preview grid of old and new names
// (all spare height), a line and the grey placeholder hint, the field for the new name, then "Cancel"
// and "&Rename" (wxID_OK, bold, default). Resizable and maximisable. Three hooks, each letting the event
// continue by default. GUI thread only.
#pragma once

#include "wx+/grid.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace mrq
{
class RenameDlgGenerated : public wxDialog
{
public:
    RenameDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(), const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    ~RenameDlgGenerated() override = default;

    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapHeader;
    wxStaticText* m_staticTextHeader;
    kiv::Grid* m_gridNamePreview;
    wxStaticLine* m_staticLinePreview;
    wxStaticText* m_staticTextPlaceholders;
    wxTextCtrl* m_textCtrlNewName;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonRename;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onConfirm(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
