// The layout of the standard popup: an image beside the main instruction and a scrolling detail view
// on the window-coloured upper panel, below a line the check box and the row of the four buttons on
// the button face. It builds controls and connects their events to the hooks, whose default lets the
// event continue; the popup (wx+/popup_dialog.h) fills it. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace kiv
{
class PopupDialogGenerated : public wxDialog
{
public:
    PopupDialogGenerated(wxWindow* parent, const wxString& title);

protected:
    wxStaticBitmap* kindImage;
    wxStaticText* mainTextLabel;
    wxRichTextCtrl* detailTextView;
    wxCheckBox* optionCheckBox;
    wxBoxSizer* buttonRow;
    wxButton* acceptButton;
    wxButton* acceptAllButton;
    wxButton* declineButton;
    wxButton* cancelButton;

    virtual void onCloseWindow(wxCloseEvent& event) { event.Skip(); }
    virtual void onCheckClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void onAcceptClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void onAcceptAllClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void onDeclineClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancelClicked(wxCommandEvent& event) { event.Skip(); }
};
}
