// Nightwatcher's title and the text and picture of its About popup, over the build information both
// programs share (version, word size, build date). Nothing fails.
#pragma once

#include <string>

namespace nwt
{
// "Nightwatcher <version> – Automated Synchronization"
std::wstring defaultWindowTitle();
// "Nightwatcher\n\nVersion: " with the details of this build.
std::wstring aboutMainText();
// Nightwatcher's own picture at a popup's size, for the system's appearance.
const char* aboutImageName(bool darkAppearance);
}
