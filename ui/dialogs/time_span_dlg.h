// Picking a span of whole days on two calendars, "from" and "to", whose weeks begin as the user's
// locale has it. The span never runs backwards: moving one end past the other takes the other along.
// OK (or Ctrl+Enter) answers 1 and gives the caller the first second of the "from" day and the last
// second of the "to" day, in seconds since 1970 (-1 for a day before 1970); Cancel, the close box and
// Escape answer 0 and leave the caller's values alone. GUI thread only.
#pragma once

#include "ui/layouts/time_span_layout.h"

#include <ctime>

namespace mrq
{
class SelectTimespanDlg : public SelectTimespanDlgGenerated
{
public:
    // A value of 0 is unset: "to" then starts at now, "from" seven days before "to"; -1 is an invalid
    // date, which stays so until that calendar's day is picked.
    SelectTimespanDlg(wxWindow* parent, time_t& timeFrom, time_t& timeTo);

private:
    void onClose(wxCloseEvent& event) override;
    void onChangeSelectionFrom(wxCalendarEvent& event) override;
    void onChangeSelectionTo(wxCalendarEvent& event) override;
    void onOkay(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;

    time_t& timeFrom_;
    time_t& timeTo_;
    bool fromInvalid_ = false;
    bool toInvalid_ = false;
};
}
