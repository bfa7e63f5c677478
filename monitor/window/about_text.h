// The version details of Nightwatcher's title and About popup: the program's version, the word size
// and the build date. The build date comes from a stamp written when the build was configured, in
// the zero-padded form "%b %d %Y %H:%M:%S", shown as the locale's date; a stamp that cannot be read
// gives no date. Nothing fails.
//
//   aboutVersionDetails(L"0.1.0", L"Dec 07 2026 09:15:00") => L"0.1.0 • \u200E64 Bit • 12/07/26" (in the C locale)
#pragma once

#include <string>

namespace nwt
{
std::wstring programVersion();
// "Nightwatcher <version> – Automated Synchronization"
std::wstring defaultWindowTitle();
std::wstring aboutVersionDetails(const std::wstring& version, const std::string& buildStamp);
// "Nightwatcher\n\nVersion: " with the details of this build.
std::wstring aboutMainText();
}
