// The window side of a batch run on a desktop: what the launch's route hands the batch run, and the
// display scale its progress window's kept size is filed under. GUI thread only.
#pragma once

#include "mirrorwright/application.h"
#include "mirrorwright/batch_status_handler.h"

namespace mrq
{
BatchUi makeWindowBatchUi(const EndRequests& endRequests);
int getDisplayScalePercent();
}
