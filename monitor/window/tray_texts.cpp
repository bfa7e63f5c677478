/*
 * Derives the texts and the menu from the mode, with trayMenu as the one source for both the
 * entries and the left click, so the two cannot drift apart.
 */
#include "monitor/window/tray_texts.h"

#include "monitor/folder_monitor.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"


namespace nwt
{
std::wstring trayStatusText(TrayMode mode, const kiv::PathString& folderWaitedFor)
{
    switch (mode)
    {
        case TrayMode::active:
            return kiv::translate(L"Directory monitoring active");
        case TrayMode::waiting:
            return waitingForFolderText(folderWaitedFor);
        case TrayMode::error:
            // The error text stands after the switch so that every path returns a value.
            break;
    }
    return kiv::translate(L"Error");
}

std::wstring trayToolTip(const std::wstring& jobName, const std::wstring& statusText)
{
    std::wstring toolTip = L"Nightwatcher";
    if (!jobName.empty())
        toolTip += L" \u2013 " + jobName;
    return toolTip + L"\n" + statusText;
}

std::vector<TrayMenuEntry> trayMenu(TrayMode mode)
{
    // Active and waiting share the Configure entry; only the error mode replaces it, which also
    // changes what a left click asks for.
    TrayMenuEntry first = mode == TrayMode::error ? TrayMenuEntry{kiv::translate(L"&Show error message"), TrayRequest::showError}
                                                  : TrayMenuEntry{kiv::translate(L"&Configure"), TrayRequest::configure};
    return {first, {L"", TrayRequest::none}, {kiv::translate(L"&Quit"), TrayRequest::quit}};
}

TrayRequest leftClickRequest(TrayMode mode)
{
    return trayMenu(mode).front().request;
}
}
