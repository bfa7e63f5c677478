// What Nightwatcher does around a monitoring run: the configuration file named on its command line,
// error messages where no window can be relied on (standard error) and the errors collected outside
// any run, shown together at exit.
//
//   x.mwr_real y.MWR_BATCH    => x.mwr_real, made absolute (y's extension is checked, the file ignored)
//   x.mwr_real notes.txt      => FileError "Cannot open file \"<abs>/notes.txt\"." with details
//                                "Unexpected file extension: \"txt\"\nExpected: mwr_real, mwr_batch"
//   a.d/job                   => the extension is empty: only the name after the last '/' counts
#pragma once

#include "kiv/extra_log.h"
#include "kiv/path_string.h"

#include <string>
#include <vector>

namespace nwt
{
using kiv::PathString;

// Empty when no file is named.
PathString getConfigFileFromCommandLine(const std::vector<PathString>& arguments); // throw FileError

// translate("Error") + ": " + text + "\n" on standard error, in UTF-8; nothing when there is none.
void showErrorMessage(const std::wstring& text);

// One text of all entries, each "[time]  Type:  message", continuation lines aligned under the message.
std::wstring formatExtraLog(const std::vector<kiv::LogEntry>& entries);
void showExtraLog(const std::vector<kiv::LogEntry>& entries);
}
