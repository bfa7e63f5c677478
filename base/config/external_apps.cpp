/*
 * Builds the default context-menu entries, looks for Meld on PATH and brings lists read from older
 * formats up to date. The default list and the upgrade take the Meld path as a parameter and share
 * meldEntry, so a new list and an upgraded one get the same command line. externalAppSchema ties
 * one entry to its XML element.
 */
#include "base/config/external_apps.h"

#include "kiv/file_path.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <sys/stat.h>
#include <unistd.h>

namespace mrq
{
namespace
{
ExternalApp meldEntry(const PathString& meldPath)
{
    // Only the program path is quoted, so one with spaces stays a single argument; the macros stay
    // bare.
    return {L"Meld", kiv::quoteCommandArg(meldPath) + PathString(" %local_path% %local_path2%")};
}

// Older files stored macros in double quotes; quoting is now the expansion's business.
PathString unquoteMacros(const PathString& cmdLine)
{
    std::string text(kiv::trimCopy(cmdLine.view()));
    for (const std::string_view macro : itemMacros)
        kiv::replace(text, "\"" + std::string(macro) + "\"", macro);
    return PathString(text.c_str(), text.size());
}
}

std::vector<ExternalApp> getDefaultExternalApps(const PathString& meldPath)
{
    std::vector<ExternalApp> apps{
        {L"Show in file manager", PathString("xdg-open %parent_path%")},
        {L"Open with default application", PathString("xdg-open %local_path%")},
    };
    if (!meldPath.empty())
        apps.push_back(meldEntry(meldPath));
    return apps;
}

PathString findProgramOnPath(std::string_view programName, std::string_view pathVariable)
{
    PathString found;
    kiv::split(pathVariable, ':', [&](std::string_view folder)
    {
        // The split goes on after a hit, so later folders must return at once for the earliest one
        // to win.
        if (!found.empty() || folder.empty() || folder.front() != kiv::FILE_NAME_SEPARATOR) // never the current folder
            return;
        const PathString candidate = kiv::appendPath(PathString(folder), PathString(programName));
        struct stat info{};
        // stat follows symbolic links, so a link to an executable counts. S_ISREG is needed
        // because X_OK can succeed on a folder too.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            found = candidate;
    });
    return found;
}

const PathString& getMeldPath()
{
    static const PathString meldPath = []
    {
        const std::optional<kiv::Utf8String> path = kiv::getEnvironmentVar("PATH");
        return path ? findProgramOnPath("meld", path->view()) : PathString();
    }();
    return meldPath;
}

const SettingsSchema<ExternalApp>& externalAppSchema()
{
    static const SettingsSchema<ExternalApp> schema{
        value(&ExternalApp::cmdLine),
        attribute("Label", &ExternalApp::description),
    };
    return schema;
}

void upgradeExternalApps(std::vector<ExternalApp>& apps, int formatVersion, const PathString& meldPath)
{
    // The label decides, letter case included: "Meld (compare)" prevents the addition, "meld" does
    // not.
    if (formatVersion < 23 && !meldPath.empty() &&
        std::none_of(apps.begin(), apps.end(), [](const ExternalApp& app) { return app.description.find(L"Meld") != std::wstring::npos; }))
        apps.push_back(meldEntry(meldPath));
    if (formatVersion < 28)
        for (ExternalApp& app : apps)
            app.cmdLine = unquoteMacros(app.cmdLine);
}
}
