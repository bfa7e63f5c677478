// The callbacks the main window hands to its runs: the comparison's password request and the status
// text of the e-mail notification and the log file. Both are called on the thread that runs the
// operation and report to that run's status handler, which must outlive them. A password prompt that
// is not accepted cancels the run (CancelProcess); nothing else is thrown.
//
//   second request of one comparison => the prompt starts with the password entered at the first
//   status text while a cancel is pending => shown, the notification or log goes on
#pragma once

#include "afs/abstract.h"
#include "base/log/log_files.h"
#include "base/log/status_handler.h"

#include <functional>
#include <string>

namespace mrq
{
// Edits password in place; true when the user accepted.
using PasswordPrompt = std::function<bool(const std::wstring& msg, const std::wstring& lastErrorMsg, PathString& password)>;

// Each call of the result shows the prompt with the password last entered (empty at first) and
// returns the one entered; not accepted: a user cancel of the run.
RequestPasswordFun makeComparisonPasswordRequest(PasswordPrompt prompt, StatusHandler& handler);

// Passes the text to the handler's status and swallows the cancel that a pending request raises
// there, so that a cancel does not abort the notification or the log file.
NotifyStatusFn makeStatusTextCallback(StatusHandler& handler);
}
