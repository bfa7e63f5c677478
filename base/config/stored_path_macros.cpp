/*
 * Swaps the leading folder of a path for a macro when settings are stored, and the macro for the
 * present folder when they are read. Insertion and the search for a mount point share pathBelow,
 * so a match ends at a separator in both. The installation folder is tried before its volume: it
 * lies on that volume, and the narrower macro still holds when the folder moves to another place.
 * The list overloads convert item by item and keep order and count.
 */
#include "base/config/stored_path_macros.h"

#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/file_path.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
constexpr std::string_view macroInstallDir = "%mwr_path%";
constexpr std::string_view macroResourceDir = "%mwr_resource%";
constexpr std::string_view macroDrive = "%mwr_drive%";
constexpr std::string_view macroDriveOld = "MWR:";

// The part of a path below a folder, starting with its separator; none when the path is not below.
//   /a/b/c below /a => /b/c       /a below /a => ""       /ab below /a => none
std::optional<std::string_view> pathBelow(std::string_view path, std::string_view folder)
{
    // The root folder becomes empty text here, so "/x" below "/" gives "/x" with its separator
    // still in front.
    if (folder.ends_with(kiv::FILE_NAME_SEPARATOR))
        folder.remove_suffix(1);
    if (!path.starts_with(folder))
        return std::nullopt;
    const std::string_view rest = path.substr(folder.size());
    if (!rest.empty() && rest.front() != kiv::FILE_NAME_SEPARATOR)
        return std::nullopt;
    return rest;
}

// The stored text after the first '/' or '\': what follows a macro.
PathString restAfterMacro(std::string_view stored)
{
    // Either separator ends the macro because stored paths may use both; only this one is dropped,
    // since appendPath joins the remainder to the folder. A macro standing alone gives an empty
    // remainder.
    const size_t pos = stored.find_first_of("/\\");
    return pos == std::string_view::npos ? PathString() : PathString(stored.substr(pos + 1));
}
}

PathString insertPathMacros(const PathString& path, const PathMacroFolders& folders)
{
    const std::string_view trimmed = kiv::trimCopy(path.view());
    if (!folders.installDir.empty())
    {
        // The folder itself has no remainder and is stored as the bare macro; the next test
        // therefore asks for a remainder that is not empty.
        if (trimmed == folders.installDir.view())
            return PathString(macroInstallDir);
        if (const std::optional<std::string_view> rest = pathBelow(trimmed, folders.installDir.view()); rest && !rest->empty())
            return PathString(macroInstallDir) + PathString(*rest);
    }
    // On the root file system the whole tree is "below": a macro would add nothing but a dependency.
    if (folders.portable && !folders.installMountPoint.empty() && folders.installMountPoint.view() != "/")
        if (const std::optional<std::string_view> rest = pathBelow(trimmed, folders.installMountPoint.view()))
            return PathString(macroDrive) + PathString(*rest);
    return path;
}

PathString resolvePathMacros(const PathString& storedPath, const PathMacroFolders& folders)
{
    const std::string_view trimmed = kiv::trimCopy(storedPath.view());
    if (trimmed.starts_with(macroInstallDir))
        return kiv::appendPath(folders.installDir, restAfterMacro(trimmed));
    if (trimmed.starts_with(macroResourceDir))
        return kiv::appendPath(folders.resourceDir, restAfterMacro(trimmed));
    if (trimmed.starts_with(macroDrive) || trimmed.starts_with(macroDriveOld))
    {
        // Without a volume to name, the macro stays in the text. insertPathMacros finds no folder
        // in front of it either, so reading and writing again keeps the setting as it was stored.
        if (folders.installMountPoint.empty() || folders.installMountPoint.view() == "/")
            return storedPath;
        return kiv::appendPath(folders.installMountPoint, restAfterMacro(trimmed));
    }
    return storedPath;
}

std::vector<PathString> insertPathMacros(const std::vector<PathString>& paths, const PathMacroFolders& folders)
{
    std::vector<PathString> stored;
    for (const PathString& path : paths)
        stored.push_back(insertPathMacros(path, folders));
    return stored;
}

std::vector<PathString> resolvePathMacros(const std::vector<PathString>& storedPaths, const PathMacroFolders& folders)
{
    std::vector<PathString> paths;
    for (const PathString& stored : storedPaths)
        paths.push_back(resolvePathMacros(stored, folders));
    return paths;
}

PathString findMountPoint(const PathString& path, const std::vector<MountEntry>& mounts)
{
    // Only a strictly longer mount point replaces the best one, so the order of the table does not
    // matter: for /media/usb/x, "/media/usb" wins over "/media" wherever it is listed. Of two
    // entries for the same folder the first stays.
    PathString best("/");
    for (const MountEntry& mount : mounts)
        if (mount.mountPoint.size() > best.size() && pathBelow(path.view(), mount.mountPoint.view()))
            best = mount.mountPoint;
    return best;
}

PathString findSystemMountPoint(const PathString& path)
{
    try
    {
        return findMountPoint(path, parseMountInfo(kiv::getFileContent("/proc/self/mountinfo", nullptr)));
    }
    catch (const kiv::FileError&) // no mount table: no volume to name
    {
        return PathString("/");
    }
}
}
