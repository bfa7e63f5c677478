// What a start on a desktop adds to the launch and the batch run: the main window, the popups a
// launch shows, the colour theme, and the window side of a batch run (progress window, popups,
// sounds, the display scale its window size is kept for). The launch is given none where kiv's one
// headless check chose the route without windows; a run then never asks a user anything. GUI thread
// only; nothing here throws but what a member names.
#pragma once

#include "base/config/global_config.h"
#include "base/config/job_config.h"
#include "kiv/path_string.h"
#include "mirrorwright/batch_status_handler.h"

#include <string>
#include <vector>

namespace mrq
{
class EndRequests;

class DesktopRoute
{
public:
    virtual ~DesktopRoute() = default;

    // The command line's help in an information popup (the launch also prints it on standard output).
    virtual void showCommandLineHelp(const std::wstring& helpText) = 0;
    // The settings' colour theme, following the system's appearance for "Default"; failures are
    // recorded in the extra log.
    virtual void applyColorTheme(const GlobalConfig& globalCfg) = 0;
    // A popup without parent window.
    virtual void showWarningPopup(const std::wstring& text) = 0;
    virtual void showErrorPopup(const std::wstring& text) = 0;

    // The main window with the last-used configuration files of the settings.
    virtual void openMainWindow(const GlobalConfig& globalCfg, const PathString& globalCfgFilePath) = 0;
    // The main window with the given configuration.
    virtual void openMainWindow(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig& globalCfg,
                                const PathString& globalCfgFilePath, bool startComparison) = 0;

    // The window side of one batch run; what it points to lives as long as this route. A signal
    // lands where the progress window's cancel click would.
    virtual BatchUi makeBatchUi(const EndRequests& endRequests) = 0;
    // The display scale in percent, the key of the progress window's kept size.
    virtual int getDisplayScalePercent() const = 0;
};
}
