// The layout of the about dialog: on the window-coloured panel the logo; the middle column with the
// name banner, the version and (bold) build texts, a picture and the forum and e-mail buttons; the
// translator column whose list scrolls vertically; then "Close" (default, normal weight) at the right.
// Four hooks, each letting the event continue by default. GUI thread only.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace mrq
{
class AboutDlgGenerated : public wxDialog
{
public:
    AboutDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(), const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~AboutDlgGenerated() override = default;

    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapLogo;
    wxBoxSizer* m_sizerMainSection;
    wxStaticBitmap* m_bitmapHeader;
    wxStaticText* m_staticTextVersion;
    wxStaticText* m_staticTextBuild;
    wxStaticBitmap* m_bitmapPicture;
    wxBitmapButton* m_bpButtonForum;
    wxBitmapButton* m_bpButtonEmail;
    wxStaticText* m_staticTextTranslation;
    wxScrolledWindow* m_scrolledWindowTranslators;
    wxFlexGridSizer* m_sizerTranslators;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonClose;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onOpenForum(wxCommandEvent& event) { event.Skip(); }
    virtual void onSendEmail(wxCommandEvent& event) { event.Skip(); }
    virtual void onOkay(wxCommandEvent& event) { event.Skip(); }
};
}
