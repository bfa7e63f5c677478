/*
 * Turns the launcher process into a build of its program: the install folder comes from the
 * process's own path, the build from that folder and the machine name, and execv then takes the
 * process over. The helpers that find the folder, read the machine name and call execv report
 * failure as FileError, which runLauncher catches and shows, so its exit code is returned only
 * when the start failed.
 */
#include "launcher/launcher_run.h"

#include "launcher/build_choice.h"
#include "launcher/error_box.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/headless_session.h"
#include "kiv/shell_execute.h"
#include "kiv/sys_error.h"
#include "kiv/sys_info.h"
#include "kiv/utf.h"

#include <string>

#include <unistd.h>

namespace mrq
{
namespace
{
std::wstring cannotStart(std::string_view programName)
{
    return L"Cannot start " + kiv::utfConvert<std::wstring>(programName) + L".";
}

// The kernel resolves every link in /proc/self/exe, so a launcher reached through a link finds the
// Bin folder beside its real file.
PathString getInstallFolder(std::string_view programName)
{
    try
    {
        return kiv::getParentFolderPath(kiv::getProcessPath()).value_or(PathString());
    }
    catch (const kiv::FileError& e)
    {
        throw kiv::FileError(cannotStart(programName), e.toString());
    }
}

std::string getMachine(std::string_view programName)
{
    try
    {
        return getMachineName();
    }
    catch (const kiv::SysError& e)
    {
        // runLauncher catches FileError alone, so a SysError must be turned into one here to reach
        // the user.
        throw kiv::FileError(cannotStart(programName), e.toString());
    }
}

[[noreturn]] void startBuild(const PathString& buildPath, int argc, char* argv[])
{
    std::vector<char*> buildArgv;
    // The build sees its own path as argv[0], not the name the launcher was called by. The cast
    // only satisfies execv's signature, which does not modify the strings.
    buildArgv.push_back(const_cast<char*>(buildPath.c_str()));
    for (int i = 1; i < argc; ++i)
        buildArgv.push_back(argv[i]);
    buildArgv.push_back(nullptr);

    ::execv(buildPath.c_str(), buildArgv.data());
    // Reached only when execv failed; the code is taken before the work below can overwrite it.
    const int errorCode = kiv::getLastError();

    std::vector<kiv::Utf8String> items{buildPath};
    for (int i = 1; i < argc; ++i)
        items.emplace_back(argv[i]);
    throw kiv::FileError(L"Cannot start " + formatCommandLine(items), kiv::describeSystemError("execv", errorCode));
}
}

std::wstring formatCommandLine(const std::vector<kiv::Utf8String>& items)
{
    kiv::Utf8String commandLine;
    for (const kiv::Utf8String& item : items)
    {
        // An empty item is quoted as '', so the text is empty only before the first item.
        if (!commandLine.empty())
            commandLine += kiv::Utf8String(" ");
        commandLine += kiv::quoteCommandArg(item);
    }
    return kiv::utfConvert<std::wstring>(commandLine);
}

void showLauncherError(std::string_view programName, const std::wstring& text)
{
    kiv::writeErrorLine("Error: " + kiv::utfConvert<std::string>(text) + "\n", std::string(programName));
    showErrorBoxIfUnread(programName, text);
}

int runLauncher(std::string_view programName, int argc, char* argv[])
{
    try
    {
        const PathString installFolder = getInstallFolder(programName);
        const PathString buildPath = selectProgramBuild(programName, installFolder, getMachine(programName));
        startBuild(buildPath, argc, argv);
    }
    catch (const kiv::FileError& e)
    {
        showLauncherError(programName, e.toString());
    }
    return LAUNCHER_ERROR_EXIT_CODE;
}
}
