// Prints what the program-folder functions answer in this process, one "name=value" line each, so
// the tests can run it from folder layouts of their own. With the argument "remove-uninstaller" it
// deletes the installation folder's Uninstall file after the first answers and asks again.
#include "base/config/program_folders.h"
#include "kiv/extra_log.h"
#include "kiv/file_path.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

int main(int argc, char* argv[])
{
    std::vector<kiv::PathString> answers(8);
    {
        std::vector<std::jthread> threads;
        for (kiv::PathString& answer : answers)
            threads.emplace_back([&answer] { answer = mrq::getConfigDirPath(); });
    }
    bool agree = true;
    for (const kiv::PathString& answer : answers)
        agree = agree && answer == answers[0];

    std::printf("install=%s\nresources=%s\nportable=%d\nconfig=%s\nlogs=%s\nagree=%d\nextra-log=%zu\n",
                mrq::getInstallDirPath().c_str(), mrq::getResourceDirPath().c_str(), mrq::isPortableVersion() ? 1 : 0,
                mrq::getConfigDirPath().c_str(), mrq::getDefaultLogFolderPath().c_str(), agree ? 1 : 0,
                kiv::impl::fetchExtraLogEntries().size());

    if (argc > 1 && std::string(argv[1]) == "remove-uninstaller")
    {
        ::unlink(kiv::appendPath(mrq::getInstallDirPath(), kiv::PathString("Uninstall")).c_str());
        std::printf("portable-after=%d\nconfig-after=%s\n", mrq::isPortableVersion() ? 1 : 0, mrq::getConfigDirPath().c_str());
    }
    return 0;
}
