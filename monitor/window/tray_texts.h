// What Nightwatcher's notification-area icon shows and offers while it monitors, as plain values: the
// status and tool-tip texts, the menu of each mode and what a left click asks for. Nothing fails.
//
//   trayToolTip(L"Weekly", L"Directory monitoring active") => L"Nightwatcher – Weekly\nDirectory monitoring active"
//   trayToolTip(L"", status)                               => L"Nightwatcher\n" + status
//   trayMenu(error)   => "&Show error message" (showError), separator, "&Quit" (quit)
#pragma once

#include "kiv/path_string.h"

#include <string>
#include <vector>

namespace nwt
{
enum class TrayMode
{
    active,
    waiting, // for a missing folder
    error,
};

enum class TrayRequest
{
    none, // a separator
    configure,
    quit,
    showError,
};

struct TrayMenuEntry
{
    std::wstring label; // translated, "&" before the mnemonic; empty for a separator
    TrayRequest request;
};

std::wstring trayStatusText(TrayMode mode, const kiv::PathString& folderWaitedFor);
std::wstring trayToolTip(const std::wstring& jobName, const std::wstring& statusText);
// The first entry is what a left click asks for.
std::vector<TrayMenuEntry> trayMenu(TrayMode mode);
TrayRequest leftClickRequest(TrayMode mode);
}
