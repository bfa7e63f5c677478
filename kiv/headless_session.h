// What a program needs when no window can be relied on: whether the process runs without a display
// (the programs then take their route without windows before any widget library starts: batch runs
// from cron, systemd timers, CI; Nightwatcher as a service), and an error text shown on standard
// error or, without one, in the system log. Reads the environment only; nothing here fails.
//
//   DISPLAY=":0"                          => not headless
//   DISPLAY="", WAYLAND_DISPLAY unset     => headless
//   DISPLAY=":0", MIRRORWRIGHT_HEADLESS=1 => headless
#pragma once

#include <string>

namespace kiv
{
bool isHeadlessSession();

// First thing in main: standard input, output and error that the process was started without are
// opened on /dev/null, so that no file the program opens later takes their numbers and receives what
// is meant for them. A missing standard error is remembered for writeErrorLine.
void protectStandardStreams();

// The line on standard error; where the process has none (a service started without one) or it
// cannot take the whole line, the system log (LOG_USER, LOG_ERR) under logName.
void writeErrorLine(const std::string& line, const std::string& logName);

// translate("Error") + ": " + text + "\n" in UTF-8 through writeErrorLine, under the program's name.
void showErrorOnStandardError(const std::wstring& text);
}
