// The window side of a batch run on a desktop: the progress window in its frame form (no parent, the
// program's icon) that asks the run to stop when the process is told to end, started minimised to its
// notification-area icon where a desktop hosts one and else minimised in the taskbar, so the job stays
// reachable; the widget library's popups, the password prompt and the sound player. GUI thread only;
// nothing here fails.
#pragma once

#include "mirrorwright/batch_status_handler.h"

namespace mrq
{
class EndRequests;

// endRequests must outlive the run; the dialogs the result points to live as long as the process.
BatchUi makeWindowBatchUi(const EndRequests& endRequests);

// The display scale in percent (kiv::getDpiScaleFactor() x 100, rounded), the key of the progress
// window's kept size.
int getDisplayScalePercent();
}
