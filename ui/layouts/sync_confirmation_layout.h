// The layout of the question before a synchronisation starts: header image and question, the variant
// and a 2 x 7 statistics grid (images over numbers, each column's tooltip on both) centred on the
// window-coloured panel, the check box against showing it again, and "Cancel" beside "Start" (wxID_OK,
// bold, default). Not resizable; no title. The close box reaches onClose, the buttons onStartSync and
// onCancel, whose defaults let the event continue. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace mrq
{
class SyncConfirmationDlgGenerated : public wxDialog
{
public:
    SyncConfirmationDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                 long style = wxDEFAULT_DIALOG_STYLE);
    ~SyncConfirmationDlgGenerated() override = default;

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapSync;
    wxStaticText* m_staticTextCaption;
    wxPanel* m_panelStatistics;
    wxStaticText* m_staticTextSyncVariant;
    wxStaticBitmap* m_bitmapSyncVariant;
    wxStaticBitmap* m_bitmapDeleteLeft;
    wxStaticBitmap* m_bitmapUpdateLeft;
    wxStaticBitmap* m_bitmapCreateLeft;
    wxStaticBitmap* m_bitmapData;
    wxStaticBitmap* m_bitmapCreateRight;
    wxStaticBitmap* m_bitmapUpdateRight;
    wxStaticBitmap* m_bitmapDeleteRight;
    wxStaticText* m_staticTextDeleteLeft;
    wxStaticText* m_staticTextUpdateLeft;
    wxStaticText* m_staticTextCreateLeft;
    wxStaticText* m_staticTextData;
    wxStaticText* m_staticTextCreateRight;
    wxStaticText* m_staticTextUpdateRight;
    wxStaticText* m_staticTextDeleteRight;
    wxCheckBox* m_checkBoxDontShowAgain;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonStartSync;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onStartSync(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
