// The layout of the small window that follows an update's download: the header image and status text,
// the gauge (0 of 100) with the details line centred under it, then "Cancel" (default, normal weight).
// Undecorated (style 0) and on the toolkit's own background. One hook, letting the event continue by
// default. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace mrq
{
class DownloadProgressDlgGenerated : public wxDialog
{
public:
    DownloadProgressDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    ~DownloadProgressDlgGenerated() override = default;

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapHeader;
    wxStaticText* m_staticTextHeader;
    wxGauge* m_gaugeProgress;
    wxStaticText* m_staticTextDetails;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonCancel;

protected:
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
