// The layout of picking a span of days: two month calendars side by side on the window-coloured panel,
// each below its caption ("From:", "To:"; holidays and surrounding weeks shown, the first weekday
// left to the dialog), then Cancel and OK (bold, default). Not resizable. Five hooks, each calendar its
// own; each lets the event continue by default. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/calctrl.h> // declares the calendar base the generic one derives from
#include <wx/generic/calctrlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace mrq
{
class SelectTimespanDlgGenerated : public wxDialog
{
public:
    SelectTimespanDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(),
                               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                               long style = wxDEFAULT_DIALOG_STYLE);
    ~SelectTimespanDlgGenerated() override = default;

    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation. The generic calendar,
    // since the native one ignores the holiday, surrounding-weeks and first-weekday styles.
    wxStaticText* m_staticTextFrom;
    wxGenericCalendarCtrl* m_calendarFrom;
    wxStaticText* m_staticTextTo;
    wxGenericCalendarCtrl* m_calendarTo;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonOkay;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onChangeSelectionFrom(wxCalendarEvent& event) { event.Skip(); }
    virtual void onChangeSelectionTo(wxCalendarEvent& event) { event.Skip(); }
    virtual void onOkay(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
