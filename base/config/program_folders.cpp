/*
 * Builds each folder answer on the one before: process path, installation folder, uninstaller
 * check, configuration folder, log folder. The impl functions do the work with their sources
 * passed in, and the public ones keep the results in function-local statics, so a change on disk
 * has no effect until the next start. A FileError while finding a path becomes an internal error,
 * whereas one while creating the configuration folder is logged and the path returned anyway.
 */
#include "base/config/program_folders.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/folder_create.h"
#include "kiv/extra_log.h"
#include "kiv/private_folder.h"
#include "kiv/string_tools.h"
#include "kiv/sys_info.h"
#include "kiv/utf.h"

#include <stdexcept>

using namespace mrq;
using kiv::FileError;

namespace
{
// The caller passes its own __LINE__; taken here, the number would be the same for every error.
std::runtime_error internalError(int line, const char* what, const FileError& e)
{
    return std::runtime_error("[program_folders.cpp:" + std::to_string(line) + "] " + what + " " +
                              kiv::utfConvert<std::string>(e.toString()));
}

// Handed over as a function, not as a value, so a portable copy does not look up the XDG folder at
// all.
PathString getXdgConfigHome() { return kiv::getKnownFolderPath(kiv::KnownFolder::config); }
}

PathString impl::getProcessParentFolderPath(const std::function<PathString()>& getProcessPath)
{
    try
    {
        const PathString processPath = getProcessPath();
        const std::optional<PathString> binFolder = kiv::getParentFolderPath(processPath);
        // For "/Mirrorwright" the first parent is "/" and there is no second, so the error below
        // is thrown and wrapped by the catch of this same function.
        const std::optional<PathString> installFolder = binFolder ? kiv::getParentFolderPath(*binFolder) : std::nullopt;
        if (!installFolder)
            throw FileError(kiv::replaceCopy(std::wstring(L"Cannot get parent folder of %x."), L"%x", kiv::quotePath(processPath)));
        return *installFolder;
    }
    catch (const FileError& e)
    {
        throw internalError(__LINE__, "Failed to get process parent folder.", e);
    }
}

bool impl::hasUninstaller(const PathString& installDir)
{
    for (const char* name : {"Uninstall", "Uninstall.exe"})
        try
        {
            kiv::getItemType(kiv::appendPath(installDir, PathString(name))); // any type counts
            return true;
        }
        catch (const FileError&) // not there
        {
        }
    return false;
}

PathString impl::getRoamingConfigDirPath(const std::function<PathString()>& getConfigHome)
{
    try
    {
        return kiv::appendPath(getConfigHome(), PathString("Mirrorwright"));
    }
    catch (const FileError& e)
    {
        throw internalError(__LINE__, "Failed to get config path.", e);
    }
}

PathString impl::getConfigDirPathImpl(bool portable, const PathString& installDir, const std::function<PathString()>& getConfigHome)
{
    // Returns before anything is created or the configuration home is asked for.
    if (portable)
        return installDir;

    const PathString configDir = getRoamingConfigDirPath(getConfigHome);
    try
    {
        // The parent, such as ~/.config, is shared with other programs and is created without the
        // private mode.
        if (const std::optional<PathString> parent = kiv::getParentFolderPath(configDir))
            kiv::createDirectoryIfMissing(*parent);
        try
        {
            kiv::createPrivateDirectory(configDir); // 0700 whatever the umask
        }
        catch (const kiv::ErrorTargetExisting&)
        {
            // A folder already there is accepted with the mode it has. A file in its place cannot
            // hold settings, so the error goes on.
            if (kiv::getItemType(configDir) == kiv::ItemType::file)
                throw;
        }
    }
    catch (const FileError& e)
    {
        kiv::logExtraError(e.toString());
    }
    return configDir;
}

PathString mrq::getInstallDirPath()
{
    // A failed first call throws out of the initialisation, so the next call tries again.
    static const PathString installDir = impl::getProcessParentFolderPath(kiv::getProcessPath);
    return installDir;
}

PathString mrq::getResourceDirPath() { return kiv::appendPath(getInstallDirPath(), PathString("Resources")); }

bool mrq::isPortableVersion()
{
    static const bool portable = !impl::hasUninstaller(getInstallDirPath());
    return portable;
}

PathString mrq::getConfigDirPath()
{
    // The initialiser runs once even when several threads ask together, so the folder is created,
    // or its failure logged, one time.
    static const PathString configDir = impl::getConfigDirPathImpl(isPortableVersion(), getInstallDirPath(), getXdgConfigHome);
    return configDir;
}

PathString mrq::getDefaultLogFolderPath() { return kiv::appendPath(getConfigDirPath(), PathString("Logs")); }
