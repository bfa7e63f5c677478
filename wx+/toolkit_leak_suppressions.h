// The toolkit's libraries keep caches and types for the life of the process and never free them when
// it ends. A program that starts the toolkit returns this list from its __lsan_default_suppressions,
// so that the leak checker of the sanitizer build looks past those allocations only, never past ours.
// Beside them, the C library's copy of LOCPATH that each newlocale keeps while LOCPATH is set: window
// tests render in other locales, read from the build's own locale folder.
#pragma once

namespace kiv
{
inline constexpr const char* toolkitLeakSuppressions =
    "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n"
    "leak:libpango\nleak:libcairo.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libX11.so\nleak:libharfbuzz.so\n"
    "leak:__argz_add_sep\n";
}
