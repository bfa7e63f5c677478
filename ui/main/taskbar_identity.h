// The identity under which the desktop groups the main window and relaunches the program. On Linux
// the process's application id (set at start-up from the desktop entry) already is that identity, so
// setting it on a window does nothing; the call stays a seam so that a refusal can be injected and its
// handling tested. Failures throw kiv::SysError.
#pragma once

#include "kiv/path_string.h"
#include "kiv/sys_error.h"

#include <functional>
#include <string>

class wxWindow;

namespace mrq
{
void setWindowAppUserModelId(wxWindow& window, const std::string& appUserModelId, const kiv::PathString& relaunchCommand,
                             const std::wstring& relaunchDisplayName); // throw kiv::SysError

// Replaces what setWindowAppUserModelId does; an empty function restores the system's (nothing).
using SetAppUserModelIdFunction = std::function<void(wxWindow& window, const std::string& appUserModelId, const kiv::PathString& relaunchCommand,
                                                     const std::wstring& relaunchDisplayName)>;
void setWindowAppUserModelIdForTesting(SetAppUserModelIdFunction replacement);
}
