#include "mirrorwright/desktop/batch_window_ui.h"

namespace mrq
{
// Until the progress window has its frame form the run keeps its form without windows.
BatchUi makeWindowBatchUi(const EndRequests& /*endRequests*/) { return {}; }

int getDisplayScalePercent() { return 100; }
}
