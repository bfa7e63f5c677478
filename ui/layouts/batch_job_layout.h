// The layout of saving the configuration as a batch job: the explanation, the progress dialog's
// options, the error handling, the action when the run has finished and a link into the manual, then
// "Cancel" and "Save &as..." (wxID_SAVE, bold, default) in the desktop's order. Resizable: extra height only to the options
// panel. Five hooks, each letting the event continue by default; "Auto-close" reaches none. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace mrq
{
class BatchDlgGenerated : public wxDialog
{
public:
    BatchDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(), const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~BatchDlgGenerated() override = default;

    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapHeader;
    wxStaticText* m_staticTextHeader;
    wxStaticBitmap* m_bitmapMinimizeToTray;
    wxCheckBox* m_checkBoxRunMinimized;
    wxCheckBox* m_checkBoxAutoClose;
    wxStaticBitmap* m_bitmapIgnoreErrors;
    wxCheckBox* m_checkBoxIgnoreErrors;
    wxRadioButton* m_radioBtnErrorDialogShow;
    wxRadioButton* m_radioBtnErrorDialogCancel;
    wxChoice* m_choicePostSyncAction;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonSaveAs;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onToggleRunMinimized(wxCommandEvent& event) { event.Skip(); }
    virtual void onToggleIgnoreErrors(wxCommandEvent& event) { event.Skip(); }
    virtual void onSaveBatchJob(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
