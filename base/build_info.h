// What identifies this build: the program version, the processor width it was built for and the day
// it was built, and the one line the About dialog shows of them. Needs no display; nothing throws: a
// build stamp that does not parse gives the all-zero time, and the line then leaves out the date.
//
//   parseBuildTime("Dec 07 2026 09:05:00") => 2026-12-07 09:05:00  ("DEC" reads the same)
//   parseBuildTime("Dec  7 2026 09:05:00") => all zero (a blank-padded day is no two-digit day)
//   buildInfoLine("14.14", "64-bit", 2026-12-07) => "Version: 14.14 • \u200E64-bit • <locale's date>"
#pragma once

#include "kiv/time.h"

#include <string>

namespace mrq
{
// major.minor of the build version (the project's version in CMake), so that the About box, window
// titles, the once-per-version About and the update check agree.
std::wstring getVersionText();
// The same in UTF-8, as the settings keep it and the update service is told it.
std::string getVersionTextUtf8();
// "64-bit" or "32-bit".
std::wstring getBuildArchitectureText();

// "%b %d %Y %H:%M:%S", the build stamp's form.
kiv::TimeComp parseBuildTime(const std::string& stamp);
// This build's stamp, parsed; the stamp is fixed (zero-padded) when the build is configured.
kiv::TimeComp getCompileTime();

// The translated "Version: %x" with the version, a left-to-right mark before the word size (it keeps
// its order in right-to-left languages) and the build date in the locale's form.
std::wstring buildInfoLine(const std::wstring& versionText, const std::wstring& architectureText, const kiv::TimeComp& buildTime);
std::wstring buildInfoLine(); // of this build
}
