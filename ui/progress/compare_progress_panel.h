// The comparison's progress pane of the main window: the status text, processed and remaining items
// and bytes, elapsed and remaining time, speeds, error and warning counts and the automatic-retry and
// ignore-errors rows. Bound to one run from init to teardown; while bound it also shows the progress
// in the main window's title and on its taskbar button, and teardown gives the title back exactly as
// it was. The main window creates it once and docks its window as a hidden pane; showing the pane is
// the status handler's. A missing taskbar only leaves out the taskbar progress; nothing else fails.
// GUI thread only.
#pragma once

#include "base/process_callback.h"
#include "ui/view/progress_figures.h"

#include <wx/toplevel.h>

#include <chrono>

namespace mrq
{
class CompareProgressPanel
{
public:
    // now: the clock of the stopwatch; the panel's window is a child of parentWindow, which owns it.
    explicit CompareProgressPanel(wxTopLevelWindow& parentWindow, RunStopwatch::Clock now = [] { return std::chrono::steady_clock::now(); });

    wxWindow* getAsWindow();

    void init(const Statistics& runStats, bool ignoreErrors, size_t autoRetryCount);
    void teardown();

    // After the handler has set the new totals.
    void initNewPhase();
    // Nothing while unbound; while the panel's window is hidden only the title and the taskbar, its
    // figures catch up at the first update after it is shown. allowYield lets the event loop run once.
    void updateProgressGui(bool allowYield);

    bool isIgnoringErrors() const;
    void setIgnoreErrors(bool ignoreErrors);

    void setStopwatchRunning(bool running);
    bool isStopwatchRunning() const;
    std::chrono::nanoseconds stopStopwatch();

    void setParentTitle(const wxString& title);

private:
    class Impl;
    Impl* impl_; // a child window of the parent: the parent destroys it
};
}
