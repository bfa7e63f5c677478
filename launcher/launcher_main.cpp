// The launcher program: MW_LAUNCHER_PROGRAM names the program it starts, MW_LAUNCHER_HELPER_MODES
// (main program's launcher only) adds the installer's helper modes.
#include "launcher/launcher_run.h"

#if MW_LAUNCHER_HELPER_MODES
#include "launcher/helper_modes.h"
#endif

int main(int argc, char* argv[])
{
#if MW_LAUNCHER_HELPER_MODES
    if (argc > 1)
        if (const std::optional<mrq::HelperMode> mode = mrq::parseHelperMode(argv[1]))
            return mrq::runHelperMode(MW_LAUNCHER_PROGRAM, *mode, std::vector<kiv::Utf8String>(argv + 1, argv + argc));
#endif
    return mrq::runLauncher(MW_LAUNCHER_PROGRAM, argc, argv);
}

#if defined(__SANITIZE_ADDRESS__)
// GTK, once loaded for the folder picker or the box of a launch error, keeps its caches (fonts, types,
// settings) until the process ends: in a sanitizer build they are no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libfontconfig.so\n"
           "leak:libpango\nleak:libcairo.so\nleak:libharfbuzz.so\n";
}
#endif
