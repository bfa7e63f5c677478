// The password question of a batch run whose user may answer: a server or account that needs a
// password not stored asks it over the progress window while that window is shown (else on its own),
// pre-filled with the password entered last in this run. Not answered with OK, the run stops as at
// the user's request (CancelProcess). Main thread only, like the comparison that calls it.
#pragma once

#include "afs/abstract.h"

namespace mrq
{
class BatchDialogs;
class BatchStatusHandler;

// Both must outlive the function returned.
RequestPasswordFun makeBatchPasswordPrompt(BatchStatusHandler& statusHandler, BatchDialogs& dialogs);
}
