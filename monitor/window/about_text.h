// Nightwatcher's title and the text of its About popup, over the build information both programs
// share (version, word size, build date). Nothing fails.
#pragma once

#include <string>

namespace nwt
{
// "Nightwatcher <version> – Automated Synchronization"
std::wstring defaultWindowTitle();
// "Nightwatcher\n\nVersion: " with the details of this build.
std::wstring aboutMainText();
}
