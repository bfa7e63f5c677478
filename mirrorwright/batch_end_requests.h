// The process's end requests reach a batch run's progress display, headless or a window, in one way:
// a signal lands where the display's cancel click would, at the display's next refresh, and the
// summary at the run's end then closes by itself. Nothing here fails.
#pragma once

#include "base/log/sync_progress_dialog.h"

namespace mrq
{
class EndRequests;

// A factory of displays that each ask the run to stop once the process has been told to end.
// endRequests must outlive every display made.
SyncProgressDialogFactory cancelOnEndRequest(SyncProgressDialogFactory createDisplay, const EndRequests& endRequests);
}
