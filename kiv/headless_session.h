// What a program needs when no window can be relied on: whether the process runs without a display
// (the programs then take their route without windows before any widget library starts: batch runs
// from cron, systemd timers, CI; Nightwatcher as a service), and an error text shown on standard
// error. Reads the environment only; nothing here fails.
//
//   DISPLAY=":0"                          => not headless
//   DISPLAY="", WAYLAND_DISPLAY unset     => headless
//   DISPLAY=":0", MIRRORWRIGHT_HEADLESS=1 => headless
#pragma once

#include <string>

namespace kiv
{
bool isHeadlessSession();

// translate("Error") + ": " + text + "\n" on standard error, in UTF-8, in one write; nothing when the
// process has no standard error (a service started without one).
void showErrorOnStandardError(const std::wstring& text);
}
