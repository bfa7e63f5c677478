#include "kiv/folder_macros.h"

#include "kiv/file_error.h"
#include "kiv/globals.h"
#include "kiv/string_tools.h"
#include "kiv/sys_info.h"

#include <utility>

namespace kiv
{
CsidlFolderMap getCsidlFolderMacros()
{
    // In the order of the Windows table; the first entry of a name wins.
    static constexpr std::pair<const char*, KnownFolder> macros[] = {
        {"csidl_Desktop", KnownFolder::desktop},
        {"csidl_Documents", KnownFolder::documents},
        {"csidl_Pictures", KnownFolder::pictures},
        {"csidl_Music", KnownFolder::music},
        {"csidl_Videos", KnownFolder::videos},
        {"csidl_StartMenu", KnownFolder::applications},
        {"csidl_Programs", KnownFolder::applications},
        {"csidl_Startup", KnownFolder::autostart},
        {"csidl_Templates", KnownFolder::templates},
        {"csidl_Downloads", KnownFolder::downloads},
    };

    CsidlFolderMap table;
    table.max_load_factor(1.0);

    PathString home;
    try
    {
        home = getKnownFolderPath(KnownFolder::home);
    }
    catch (const FileError&) // no home folder: no user folders either
    {
        return table;
    }

    for (const auto& [name, folder] : macros)
        try
        {
            const PathString path = getKnownFolderPath(folder);
            // A user directory set to the home folder is disabled by the XDG rules.
            if (!path.empty() && path.view() != home.view())
                table.emplace(PathString(name), path);
        }
        catch (const FileError&) // left out, as a folder the system cannot report
        {
        }
    return table;
}

namespace
{
constinit Global<const CsidlFolderMap> globalCsidlFolders;
[[maybe_unused]] const bool csidlFoldersExitRegistered = registerGlobalExit<globalCsidlFolders>();
}

std::shared_ptr<const CsidlFolderMap> getCsidlFolderPaths()
{
    // Built under the holder's lock, so concurrent first callers wait for one build.
    return globalCsidlFolders.getOrCreate([] { return std::make_unique<const CsidlFolderMap>(getCsidlFolderMacros()); });
}
}
