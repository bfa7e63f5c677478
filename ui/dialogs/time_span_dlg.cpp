/*
 * Turns two calendar days into a time span and hands it to the caller. The constructor derives the
 * first days from the caller's values and marks the ends that are invalid; the two selection
 * handlers clear those marks and keep the days in order. Only onOkay writes through the stored
 * references, so the caller's variables must outlive the dialog.
 */
#include "ui/dialogs/time_span_dlg.h"

#include "kiv/format_unit.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/view/time_span_rules.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/dialog_helpers.h"
#include "wx+/popup_dialog_cfg.h"

#include <tuple>

namespace mrq
{
namespace
{
LocalDay getLocalDay(const wxGenericCalendarCtrl& calendar)
{
    const wxDateTime date = calendar.GetDate();
    // The toolkit counts months from 0, LocalDay from 1: January comes as 0 and leaves as 1.
    return {.year = date.GetYear(), .month = static_cast<int>(date.GetMonth()) + 1, .day = date.GetDay()};
}

// The generic calendar draws itself in colours of its own choosing (a light weekday header): here in
// the theme's, the Sundays' red made legible on the window's background.
void setThemeColours(wxGenericCalendarCtrl& calendar)
{
    const wxColour window = calendar.GetBackgroundColour(); // the content panel's, which is the theme's
    calendar.SetHeaderColours(kiv::getSysColor(wxSYS_COLOUR_BTNTEXT), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
    calendar.SetHighlightColours(kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHTTEXT), kiv::getSysColor(wxSYS_COLOUR_HIGHLIGHT));
    calendar.SetHolidayColours(kiv::enhanceContrast(*wxRED, window, 4.6), window); // 4.5 after the rounding to 8 bits
}

// The tuples compare year, then month, then day, so 1 January 2024 is later than 31 December 2023.
// Equal days are not later, so a span of one day stays as picked.
bool isLaterDay(const LocalDay& lhs, const LocalDay& rhs)
{
    return std::tie(lhs.year, lhs.month, lhs.day) > std::tie(rhs.year, rhs.month, rhs.day);
}
}

SelectTimespanDlg::SelectTimespanDlg(wxWindow* parent, time_t& timeFrom, time_t& timeTo) :
    SelectTimespanDlgGenerated(parent), timeFrom_(timeFrom), timeTo_(timeTo)
{
    new kiv::MouseMoveWindow(*this);

    // Both week-start flags are cleared first so that exactly one is set afterwards.
    long style = m_calendarFrom->GetWindowStyleFlag() & ~(wxCAL_SUNDAY_FIRST | wxCAL_MONDAY_FIRST);
    style |= weekStartsOnSunday(kiv::getFirstDayOfWeek()) ? wxCAL_SUNDAY_FIRST : wxCAL_MONDAY_FIRST;
    m_calendarFrom->SetWindowStyleFlag(style);
    m_calendarTo->SetWindowStyleFlag(style);
    for (wxGenericCalendarCtrl* calendar : {m_calendarFrom, m_calendarTo})
        setThemeColours(*calendar);

    const TimeSpan span = getInitialTimeSpan(timeFrom, timeTo, std::time(nullptr));
    // An invalid date leaves the calendar on today: the toolkit's calendar cannot show none.
    fromInvalid_ = span.from == invalidTime;
    toInvalid_ = span.to == invalidTime;
    if (!fromInvalid_)
        m_calendarFrom->SetDate(wxDateTime(span.from));
    if (!toInvalid_)
        m_calendarTo->SetDate(wxDateTime(span.to));

    bindMainButtonKey(*this, *m_buttonOkay);

    // Fits the window to its content; centring comes after it because it depends on the final
    // size.
    GetSizer()->SetSizeHints(this);
    Center();
    m_buttonOkay->SetFocus();
}

void SelectTimespanDlg::onChangeSelectionFrom(wxCalendarEvent&)
{
    fromInvalid_ = false;
    // An invalid "to" takes part with the day its calendar shows. If that is 10 May, picking 12
    // May moves it there and makes it valid, while picking 8 May leaves it invalid.
    if (isLaterDay(getLocalDay(*m_calendarFrom), getLocalDay(*m_calendarTo)))
    {
        m_calendarTo->SetDate(m_calendarFrom->GetDate());
        toInvalid_ = false;
    }
}

void SelectTimespanDlg::onChangeSelectionTo(wxCalendarEvent&)
{
    toInvalid_ = false;
    if (isLaterDay(getLocalDay(*m_calendarFrom), getLocalDay(*m_calendarTo)))
    {
        // The pulled calendar now shows a day that follows from the user's choice, so its mark has
        // to go too; otherwise onOkay would answer invalidTime for it.
        m_calendarFrom->SetDate(m_calendarTo->GetDate());
        fromInvalid_ = false;
    }
}

void SelectTimespanDlg::onOkay(wxCommandEvent&)
{
    const TimeSpan span = getDaySpan(getLocalDay(*m_calendarFrom), getLocalDay(*m_calendarTo));
    // Each end is decided by itself: one still marked goes back as invalidTime instead of as the
    // day its calendar happens to show.
    timeFrom_ = fromInvalid_ ? invalidTime : span.from;
    timeTo_ = toInvalid_ ? invalidTime : span.to;
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void SelectTimespanDlg::onCancel(wxCommandEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void SelectTimespanDlg::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}
}
