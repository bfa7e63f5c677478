// ctest-labels: gui
// The time span, highlight and batch-job dialogs: calendars, spin and switches driven through their events, results read
// from the caller's values.
#include "ui/dialogs/batch_dlg.h"
#include "ui/dialogs/cfg_highlight_dlg.h"
#include "ui/dialogs/time_span_dlg.h"
#include "ui/dialogs/tests/dialog_events_testutil.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "wx+/color_theme.h"
#include "wx+/color_tools.h"
#include "wx+/tests/gui_testutil.h"

#include "base/config/program_folders.h"
#include "kiv/format_unit.h"
#include "kiv/shell_execute.h"
#include "kiv/utf.h"
#include "kiv/tests/environment_testutil.h"
#include "ui/view/time_span_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mrq;
using namespace mrq::test;
using kiv::test::ScopedTimeZone;

namespace
{
// As when the user picks the day on the calendar.
void pickDay(wxGenericCalendarCtrl& calendar, int year, int month, int day)
{
    // wxDateTime counts months from 0, so October, 10 here, is passed as 9.
    const wxDateTime date(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
    // SetDate changes the calendar without an event, so the event that the dialog listens to is
    // sent by hand.
    calendar.SetDate(date);
    wxCalendarEvent event(&calendar, date, wxEVT_CALENDAR_SEL_CHANGED);
    calendar.ProcessWindowEvent(event);
}

LocalDay shownDay(const wxGenericCalendarCtrl& calendar)
{
    const wxDateTime date = calendar.GetDate();
    return {date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay()};
}

// Turns a local date and time into a time_t in the zone set at that moment, so a ScopedTimeZone
// has to be in place before the call.
time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 leaves it to mktime whether summer time applies on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

struct TimeSpanDialog : ModalEndProbe<SelectTimespanDlg>
{
    using ModalEndProbe<SelectTimespanDlg>::ModalEndProbe;
    ~TimeSpanDialog() override { Destroy(); }
};

// The clock goes back that night, so noon is 13 hours after midnight: 1792879200 + 13 * 3600.
constexpr time_t october25Noon = 1792926000; // Berlin, the 25-hour day of 2026

// The generic calendar picks light colours of its own; in the dark theme its header, days and Sundays
// read as the theme's text does.
TEST(TimeSpanDialog, theCalendarsDrawInTheThemesColours)
{
    kiv::changeColorTheme(kiv::ColorTheme::dark);
    // Declared before the dialog, so the hook is removed after the dialog is gone, also when a
    // check ends the test early.
    struct RemoveHook
    {
        ~RemoveHook() { kiv::removeSysColorsHook(); }
    } removeHook;
    time_t from = 0, to = 0;
    TimeSpanDialog dialog(nullptr, from, to);
    for (wxGenericCalendarCtrl* calendar : {dialog.m_calendarFrom, dialog.m_calendarTo})
    {
        EXPECT_EQ(calendar->GetHeaderColourBg(), kiv::getSysColor(wxSYS_COLOUR_BTNFACE));
        // The text colours are checked by contrast ratio and not by value, so the theme may change
        // its shades without touching this test.
        EXPECT_GE(kiv::getContrastRatio(calendar->GetHeaderColourFg(), calendar->GetHeaderColourBg()), 4.5);
        EXPECT_GE(kiv::getContrastRatio(calendar->GetForegroundColour(), calendar->GetBackgroundColour()), 4.5);
        EXPECT_GE(kiv::getContrastRatio(calendar->GetHolidayColourFg(), calendar->GetBackgroundColour()), 4.5);
        EXPECT_GE(kiv::getContrastRatio(calendar->GetHighlightColourFg(), calendar->GetHighlightColourBg()), 4.5);
    }
}

// Two zeros stand for a span not yet chosen. The result reaches from the midnight seven days back
// to the last second of today.
TEST(TimeSpanDialog, untouchedUnsetSpanIsTheLastSevenDaysInclusive)
{
    const ScopedTimeZone zone("Europe/Berlin");
    time_t from = 0, to = 0;
    const time_t before = std::time(nullptr);
    TimeSpanDialog dialog(nullptr, from, to);
    click(*dialog.m_buttonOkay);
    ASSERT_EQ(dialog.endedWith, 1);

    // The day the dialog saw: the one before the run, or after it when midnight passed meanwhile.
    const auto expectedFor = [](time_t now)
    {
        std::tm today{};
        ::localtime_r(&now, &today);
        // The day of the month minus 7 may fall to 0 or below; mktime carries it into the month
        // before: on 3 March 2026, day -4 gives 24 February.
        return TimeSpan{localTime(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday - 7, 0, 0, 0),
                        localTime(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 23, 59, 59)};
    };
    const TimeSpan got{from, to};
    EXPECT_TRUE(got == expectedFor(before) || got == expectedFor(std::time(nullptr))) << from << " " << to;
}

TEST(TimeSpanDialog, oneDayRunsFromMidnightToItsLastSecondAlsoOnClockChanges)
{
    const ScopedTimeZone zone("Europe/Berlin");
    // These times lie inside their days, and the calendars show the day alone. Three times 86400
    // seconds back from noon is 13:00 on the 22nd, because of the hour gained in between.
    time_t from = october25Noon - 3 * 86400, to = october25Noon;
    TimeSpanDialog dialog(nullptr, from, to);
    EXPECT_EQ(shownDay(*dialog.m_calendarFrom), (LocalDay{2026, 10, 22}));
    EXPECT_EQ(shownDay(*dialog.m_calendarTo), (LocalDay{2026, 10, 25}));

    pickDay(*dialog.m_calendarFrom, 2026, 10, 25);
    ctrlEnter(dialog);
    ASSERT_EQ(dialog.endedWith, 1);
    EXPECT_EQ(from, 1792879200);
    // 25 * 3600 = 90000 seconds separate the two midnights. Adding a fixed 86400 would end the day
    // at 22:59:59.
    EXPECT_EQ(to, 1792969200 - 1) << "25 hours less a second later";
}

TEST(TimeSpanDialog, theSpanNeverRunsBackwards)
{
    const ScopedTimeZone zone("Europe/Berlin");
    time_t from = october25Noon - 3 * 86400, to = october25Noon;
    TimeSpanDialog dialog(nullptr, from, to);

    // A pick that would put from after to drags the other calendar to the picked day, in either
    // direction; a pick that keeps the order leaves the other one alone.
    pickDay(*dialog.m_calendarFrom, 2026, 11, 2);
    EXPECT_EQ(shownDay(*dialog.m_calendarTo), (LocalDay{2026, 11, 2})) << "to moves along";
    pickDay(*dialog.m_calendarTo, 2026, 10, 1);
    EXPECT_EQ(shownDay(*dialog.m_calendarFrom), (LocalDay{2026, 10, 1})) << "from moves along";
    pickDay(*dialog.m_calendarTo, 2026, 10, 9);
    EXPECT_EQ(shownDay(*dialog.m_calendarFrom), (LocalDay{2026, 10, 1})) << "a later to leaves from";
    click(*dialog.m_buttonOkay);
    EXPECT_EQ(from, localTime(2026, 10, 1, 0, 0, 0));
    EXPECT_EQ(to, localTime(2026, 10, 9, 23, 59, 59));
}

TEST(TimeSpanDialog, cancelAndCloseLeaveTheCallersValues)
{
    const ScopedTimeZone zone("Europe/Berlin");
    // Neither value is the start or end of a day, so even rounding them without a change of day
    // would be noticed.
    time_t from = 1000, to = october25Noon;
    TimeSpanDialog dialog(nullptr, from, to);
    pickDay(*dialog.m_calendarFrom, 2026, 1, 2);
    click(*dialog.m_buttonCancel);
    EXPECT_EQ(dialog.endedWith, 0);
    closeBox(dialog);
    EXPECT_EQ(dialog.endedWith, 0);
    EXPECT_EQ(from, 1000);
    EXPECT_EQ(to, october25Noon);
}

TEST(TimeSpanDialog, anInvalidDateStaysInvalidUntilItsDayIsPicked)
{
    const ScopedTimeZone zone("Europe/Berlin");
    // -1 is no valid date, and OK without a pick writes it back unchanged, while the other end is
    // still moved to the last second of its day.
    time_t from = -1, to = october25Noon;
    {
        TimeSpanDialog dialog(nullptr, from, to);
        click(*dialog.m_buttonOkay);
        EXPECT_EQ(from, -1);
        EXPECT_EQ(to, 1792969200 - 1);
    }
    // Starts from what the first dialog wrote, so from is -1 again; picking a day is what replaces
    // it.
    TimeSpanDialog dialog(nullptr, from, to);
    pickDay(*dialog.m_calendarFrom, 2026, 10, 24);
    click(*dialog.m_buttonOkay);
    EXPECT_EQ(from, localTime(2026, 10, 24, 0, 0, 0));
}

TEST(TimeSpanDialog, bothCalendarsBeginTheWeekAsTheLocaleDoes)
{
    time_t from = 0, to = 0;
    TimeSpanDialog dialog(nullptr, from, to);
    const long expected = weekStartsOnSunday(kiv::getFirstDayOfWeek()) ? wxCAL_SUNDAY_FIRST : wxCAL_MONDAY_FIRST;
    for (wxGenericCalendarCtrl* calendar : {dialog.m_calendarFrom, dialog.m_calendarTo})
    {
        // Masking both bits and comparing with one also proves that the other is cleared.
        EXPECT_EQ(calendar->GetWindowStyleFlag() & (wxCAL_SUNDAY_FIRST | wxCAL_MONDAY_FIRST), expected);
        EXPECT_TRUE(calendar->HasFlag(wxCAL_SHOW_HOLIDAYS)) << "the layout's styles stay";
    }
}

struct HighlightDialog : ModalEndProbe<CfgHighlightDlg>
{
    using ModalEndProbe<CfgHighlightDlg>::ModalEndProbe;
    ~HighlightDialog() override { Destroy(); }
};

TEST(HighlightDialog, theNumberIsKeptWithinItsRange)
{
    // The number is limited to 0 up to 2000000000. 2100000000 still fits an int, so it is the
    // dialog's limit that cuts it and not an overflow; -5 is raised to 0 without any typing.
    const struct
    {
        int days;
        const char* typed; // nullptr: untouched
        int expected;
    } cases[] = {
        {5, nullptr, 5},
        {-5, nullptr, 0},
        {5, "2000000000", 2000000000},
        {5, "2100000000", 2000000000},
        {5, "0", 0},
    };
    for (const auto& c : cases)
    {
        int days = c.days;
        HighlightDialog dialog(nullptr, days);
        if (c.typed)
            dialog.m_spinCtrlOverdueDays->SetValue(wxString(c.typed));
        click(*dialog.m_buttonOkay);
        EXPECT_EQ(dialog.endedWith, 1);
        EXPECT_EQ(days, c.expected) << c.days << " " << (c.typed ? c.typed : "");
    }
}

TEST(HighlightDialog, aStoredNumberBeyondTheRangeStaysUntilTypedOver)
{
    // INT32_MAX is 2147483647, above the 2000000000 that typing can reach. An untouched field
    // gives back the caller's number, so OK alone does not lower a stored value, whereas a
    // negative one is raised to 0.
    int days = INT32_MAX;
    {
        HighlightDialog untouched(nullptr, days);
        clickOnScreen(*untouched.m_buttonOkay);
        EXPECT_EQ(days, INT32_MAX);
    }
    HighlightDialog dialog(nullptr, days);
    typeOnScreen(*dialog.m_spinCtrlOverdueDays, "7"); // over the whole number, which the focus selects
    clickOnScreen(*dialog.m_buttonOkay);
    EXPECT_EQ(days, 7);
}

TEST(HighlightDialog, cancelAndCloseLeaveTheCallersNumber)
{
    int days = 7;
    HighlightDialog dialog(nullptr, days);
    EXPECT_EQ(dialog.GetTitle(), L"Highlight Configurations");
    dialog.m_spinCtrlOverdueDays->SetValue(30);
    click(*dialog.m_buttonCancel);
    EXPECT_EQ(dialog.endedWith, 0);
    closeBox(dialog);
    EXPECT_EQ(dialog.endedWith, 0);
    EXPECT_EQ(days, 7);
}
struct BatchJobDialog : ModalEndProbe<BatchDialog>
{
    using ModalEndProbe<BatchDialog>::ModalEndProbe;
    ~BatchJobDialog() override { Destroy(); }
};

using BatchDialogTest = WithImageArchive;

TEST_F(BatchDialogTest, anUntouchedDialogReturnsWhatWentIn)
{
    const BatchDialogConfig cases[] = {
        {},
        {.runMinimized = true, .autoClose = false, .errorHandling = BatchErrorHandling::cancel, .postBatchAction = PostBatchAction::shutdown,
         .ignoreErrors = true},
        {.runMinimized = false, .autoClose = true, .errorHandling = BatchErrorHandling::showPopup, .postBatchAction = PostBatchAction::sleep},
    };
    for (const BatchDialogConfig& in : cases)
    {
        BatchDialogConfig cfg = in;
        BatchJobDialog dialog(nullptr, cfg);
        EXPECT_EQ(dialog.GetTitle(), L"Save as a Batch Job");
        // The position in the list is the enumeration's number, so entries and enumerators have to
        // keep the same order.
        EXPECT_EQ(dialog.m_choicePostSyncAction->GetSelection(), static_cast<int>(in.postBatchAction));
        EXPECT_EQ(dialog.m_choicePostSyncAction->GetString(0), L"Do nothing") << "none is the first entry, named";
        click(*dialog.m_buttonSaveAs);
        EXPECT_EQ(dialog.endedWith, static_cast<int>(BatchDialogResult::saveAs));
        EXPECT_EQ(cfg, in);
    }
}

TEST_F(BatchDialogTest, valuesOutsideTheirEnumerationsSelectNothingAndReadAsZero)
{
    // 7 and 9 are no enumerators: no entry of the list matches the 9, and saving then writes
    // showPopup and none instead of the numbers that came in.
    BatchDialogConfig cfg{.errorHandling = static_cast<BatchErrorHandling>(7), .postBatchAction = static_cast<PostBatchAction>(9)};
    BatchJobDialog dialog(nullptr, cfg);
    EXPECT_FALSE(dialog.m_radioBtnErrorDialogCancel->GetValue()); // GTK keeps one button of a group selected
    EXPECT_EQ(dialog.m_choicePostSyncAction->GetSelection(), wxNOT_FOUND);
    click(*dialog.m_buttonSaveAs);
    EXPECT_EQ(cfg.errorHandling, BatchErrorHandling::showPopup);
    EXPECT_EQ(cfg.postBatchAction, PostBatchAction::none);
}

TEST_F(BatchDialogTest, runMinimizedTakesAutoCloseAlong)
{
    BatchDialogConfig cfg;
    BatchJobDialog dialog(nullptr, cfg);
    toggle(*dialog.m_checkBoxRunMinimized, true);
    EXPECT_TRUE(dialog.m_checkBoxAutoClose->GetValue());
    toggle(*dialog.m_checkBoxRunMinimized, false);
    EXPECT_FALSE(dialog.m_checkBoxAutoClose->GetValue());
    // The coupling goes one way: run minimized sets and clears auto-close, but auto-close does not
    // touch run minimized.
    toggle(*dialog.m_checkBoxAutoClose, true); // on its own afterwards
    EXPECT_FALSE(dialog.m_checkBoxRunMinimized->GetValue());
    ctrlEnter(dialog);
    EXPECT_EQ(dialog.endedWith, static_cast<int>(BatchDialogResult::saveAs));
    EXPECT_EQ(cfg, (BatchDialogConfig{.runMinimized = false, .autoClose = true}));
}

TEST_F(BatchDialogTest, ignoredErrorsGreyTheChoiceButKeepIt)
{
    BatchDialogConfig cfg{.errorHandling = BatchErrorHandling::cancel};
    BatchJobDialog dialog(nullptr, cfg);
    // Kept from before the switch. IsSameAs compares the shared bitmap data and not pixels, so a
    // different result means that another bitmap was set.
    const wxBitmap greyImage = dialog.m_bitmapIgnoreErrors->GetBitmap();
    EXPECT_TRUE(dialog.m_radioBtnErrorDialogCancel->IsEnabled());
    toggle(*dialog.m_checkBoxIgnoreErrors, true);
    EXPECT_FALSE(dialog.m_radioBtnErrorDialogShow->IsEnabled());
    EXPECT_FALSE(dialog.m_radioBtnErrorDialogCancel->IsEnabled());
    EXPECT_FALSE(dialog.m_bitmapIgnoreErrors->GetBitmap().IsSameAs(greyImage)) << "the image in colour";
    // The choice is read from a button that is greyed but still selected, so ignoring errors does
    // not overwrite it.
    EXPECT_EQ(dialog.getConfig().errorHandling, BatchErrorHandling::cancel);
}

TEST_F(BatchDialogTest, cancelAndCloseLeaveTheCallersSettings)
{
    const BatchDialogConfig in{.postBatchAction = PostBatchAction::sleep};
    BatchDialogConfig cfg = in;
    BatchJobDialog dialog(nullptr, cfg);
    toggle(*dialog.m_checkBoxRunMinimized, true);
    // SetSelection sends no event, so the change is in the control alone; cancel must not read it
    // back.
    dialog.m_choicePostSyncAction->SetSelection(2);
    click(*dialog.m_buttonCancel);
    EXPECT_EQ(dialog.endedWith, static_cast<int>(BatchDialogResult::cancel));
    closeBox(dialog);
    EXPECT_EQ(dialog.endedWith, static_cast<int>(BatchDialogResult::cancel));
    EXPECT_EQ(cfg, in);
}

TEST_F(BatchDialogTest, theExplanationNamesThisInstallation)
{
    BatchDialogConfig cfg;
    BatchJobDialog dialog(nullptr, cfg);
    std::wstring text = dialog.m_staticTextHeader->GetLabelText().ToStdWstring();
    // Wrapping may put a line break inside the command line; with blanks instead, the search finds
    // it whichever way the text wraps.
    std::replace(text.begin(), text.end(), L'\n', L' ');
    // The launcher's path is quoted as for a command line, as an installation folder may contain
    // blanks; expecting the bare path would fail there.
    const std::wstring launcher = kiv::utfConvert<std::wstring>(kiv::quoteCommandArg(kiv::utfConvert<kiv::Utf8String>(getInstallDirPath() + "/Mirrorwright")));
    EXPECT_NE(text.find(launcher + L" <configuration file>.mwr_batch"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"%x"), std::wstring::npos);
}
}
