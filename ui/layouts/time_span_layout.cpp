#include "ui/layouts/time_span_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>

namespace mrq
{
using namespace layout;

namespace
{
wxGenericCalendarCtrl* makeCalendar(wxWindow* parent)
{
    return new wxGenericCalendarCtrl(parent, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                     wxCAL_SHOW_HOLIDAYS | wxCAL_SHOW_SURROUNDING_WEEKS | wxBORDER_NONE);
}
}

wxString SelectTimespanDlgGenerated::defaultTitle()
{
    return tr(L"Select Time Span");
}

SelectTimespanDlgGenerated::SelectTimespanDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                                       const wxSize& size, long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*content, wxSYS_COLOUR_WINDOW);
    auto* contentSizer = new wxBoxSizer(wxHORIZONTAL);
    // Each calendar below its caption. No right border on the first column: the two share one gap of
    // 10, the same as the outer margins.
    const auto addColumn = [&](const wchar_t* caption, wxStaticText*& label, wxGenericCalendarCtrl*& calendar, int flags) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        label = new wxStaticText(content, wxID_ANY, tr(caption));
        column->Add(label, 0, wxBOTTOM, 5);
        calendar = makeCalendar(content);
        column->Add(calendar, 0);
        contentSizer->Add(column, 0, flags, 10);
    };
    addColumn(L"From:", m_staticTextFrom, m_calendarFrom, wxTOP | wxBOTTOM | wxLEFT);
    addColumn(L"To:", m_staticTextTo, m_calendarTo, wxALL);
    kiv::finishPanel(*content, *contentSizer);
    topSizer->Add(content, 0, wxEXPAND, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxALIGN_RIGHT);
    m_buttonOkay = makeDefaultButton(this, wxID_OK, L"OK");
    m_sizerStdButtons->Add(m_buttonOkay, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonOkay).setCancel(m_buttonCancel));

    kiv::finishTopLevel(*this, *topSizer);

    Bind(wxEVT_CLOSE_WINDOW, &SelectTimespanDlgGenerated::onClose, this);
    m_calendarFrom->Bind(wxEVT_CALENDAR_SEL_CHANGED, &SelectTimespanDlgGenerated::onChangeSelectionFrom, this);
    m_calendarTo->Bind(wxEVT_CALENDAR_SEL_CHANGED, &SelectTimespanDlgGenerated::onChangeSelectionTo, this);
    m_buttonOkay->Bind(wxEVT_BUTTON, &SelectTimespanDlgGenerated::onOkay, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &SelectTimespanDlgGenerated::onCancel, this);
}
}
