/*
 * Checks the configuration and then runs the monitor loop until the user interface gives a reason
 * to end. The loop is left by exception: its callbacks pass the interface's answer to abortOn,
 * which throws AbortMonitoring, and runFolderMonitor turns that back into a return value.
 */
#include "monitor/folder_monitor.h"

#include "monitor/change_command.h"

#include "afs/secret_redaction.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"

namespace nwt
{
namespace
{
// Has no base class, so a handler for FileError or std::exception on the way out does not take it
// for an error.
struct AbortMonitoring
{
    CancelReason reason;
};

void abortOn(const std::optional<CancelReason>& reason)
{
    if (reason)
        throw AbortMonitoring{*reason};
}
}

std::wstring waitingForFolderText(const PathString& folderPath)
{
    return kiv::translate(L"Waiting until directory is available:") + L" " + kiv::quotePath(PathString(mrq::redactSecrets(folderPath.view())));
}

CancelReason runFolderMonitor(const MwrRealConfig& config, MonitorUi& ui, const MonitorPlatform& platform)
{
    std::vector<PathString> phrases;
    for (const PathString& phrase : config.directories)
        if (!kiv::trimCopy(phrase.view()).empty())
            phrases.push_back(phrase); // untrimmed: resolving trims
    if (phrases.empty())
    {
        ui.showError(kiv::translate(L"A folder input field is empty."));
        return CancelReason::requestConfigWindow;
    }

    // A line of nothing but blanks becomes empty here and is refused; otherwise the trimmed line
    // is the one that runs.
    const PathString commandLine(kiv::trimCopy(config.commandline.view()));
    if (commandLine.empty())
    {
        ui.showError(kiv::replaceCopy(kiv::translate(L"Command %x failed."), L"%x", kiv::quoteCommand(commandLine)));
        return CancelReason::requestConfigWindow;
    }

    try
    {
        // A failed command throws out of the first callback into the loop. Only AbortMonitoring is
        // caught here; other exceptions that leave the loop go on to the caller.
        monitorDirectories(
            phrases, config.delay,
            [&](const PathString& changedPath, const std::wstring& actionName) { executeChangeCommand(commandLine, changedPath, actionName); },
            [&](const PathString* folderWaitedFor) { abortOn(ui.updateStatus(folderWaitedFor)); },
            [&](const std::wstring& errorText) { abortOn(ui.reportError(errorText)); }, std::chrono::milliseconds(50), platform);
    }
    catch (const AbortMonitoring& abort)
    {
        return abort.reason;
    }
    return CancelReason::requestConfigWindow; // not reached: the loop ends only by an exception
}
}
