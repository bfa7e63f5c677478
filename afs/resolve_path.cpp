#include "afs/resolve_path.h"

#include "afs/path_macros.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/string_tools.h"
#include "kiv/sys_info.h"
#include "kiv/unicode_compare.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include <unistd.h>

namespace mrq
{
namespace
{
using View = PathString::View;
using kiv::FILE_NAME_SEPARATOR;

// Phrases written on Windows separate with a backslash, often mixed with '/'.
constexpr char WINDOWS_SEPARATOR = '\\';
constexpr char EITHER_SEPARATOR[] = {FILE_NAME_SEPARATOR, WINDOWS_SEPARATOR, '\0'};

bool isEitherSeparator(char c) { return c == FILE_NAME_SEPARATOR || c == WINDOWS_SEPARATOR; }

View trimLeft(View text)
{
    while (!text.empty() && kiv::isWhiteSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// A path written on Windows: Linux would take it as a name below the current folder, or for "//?/"
// and "//./" as a folder "?" or "." at the root.
//   a drive letter, with or without a separator after the colon:  C:\Data, c:/Data, C:, C:foo
//   a leading backslash (the current drive's root, UNC, device paths):  \Data, \\srv\sh, \\?\UNC\srv, \??\C:\x
//   the device prefixes in any separators:  //?/C:/x, //./C:/x, /\?\C:\x
//   every other root the path syntax knows, such as a label placeholder:  ?:\[Backup]\x
bool isWindowsForm(const PathString& path)
{
    const View text = path.view();
    if (text.size() >= 2 && text[1] == ':' && 'a' <= kiv::asciiToLower(text[0]) && kiv::asciiToLower(text[0]) <= 'z')
        return true;
    if (text.starts_with(WINDOWS_SEPARATOR))
        return true;
    if (text.size() >= 4 && isEitherSeparator(text[0]) && isEitherSeparator(text[1]) && (text[2] == '?' || text[2] == '.') &&
        isEitherSeparator(text[3]))
        return true;
    const std::optional<kiv::PathComponents> components = kiv::parsePathComponents(path);
    return components && kiv::isWindowsPathRoot(components->rootPath);
}

// The path below a volume's root, read in one form: written on Windows when its first separator is a
// backslash (every backslash separates, as it did there), else written here (a backslash is part of a
// name). Lexical, and ".." stops at the root: the path never leaves the volume.
//   Photos\2024 => Photos/2024      /Photos\2024 => Photos\2024      \..\..\etc => etc
PathString getPathBelowRoot(View relPath)
{
    PathString path(relPath);
    if (const size_t separatorPos = relPath.find_first_of(EITHER_SEPARATOR);
        separatorPos != View::npos && relPath[separatorPos] == WINDOWS_SEPARATOR)
        path = kiv::replaceCopy(path, WINDOWS_SEPARATOR, FILE_NAME_SEPARATOR);
    return getLexicalFullPath(FILE_NAME_SEPARATOR + path).substr(1);
}

// "~" and "~/x" name the home folder, as everywhere on Linux: taken as a name, the phrase would
// create a folder "~" below the current folder. "~user" and "x/~" are names.
PathString expandHomeFolder(const PathString& path)
{
    if (path.empty() || path.front() != '~' || (path.size() > 1 && path[1] != FILE_NAME_SEPARATOR))
        return path;
    try
    {
        const PathString home = kiv::getKnownFolderPath(kiv::KnownFolder::home);
        if (!home.empty() && home.front() == FILE_NAME_SEPARATOR)
            return kiv::appendPath(home, path.substr(std::min<size_t>(2, path.size())));
    }
    catch (const kiv::FileError&) // no home folder: a name like any other
    {
    }
    return path;
}

std::optional<PathString> getCurrentFolder()
{
    char* const buffer = ::getcwd(nullptr, 0);
    if (!buffer)
        return std::nullopt;
    PathString folder(buffer);
    std::free(buffer);
    if (folder.empty() || folder.front() != FILE_NAME_SEPARATOR) // "(unreachable)/..." of old kernels
        return std::nullopt;
    return folder;
}
}

PathString getUnresolvedFolderPath(const PathString& phrase)
{
    const PathString name = kiv::replaceCopy(PathString(kiv::trimCopy(phrase.view())), FILE_NAME_SEPARATOR, WINDOWS_SEPARATOR);
    // "." and ".." are the only names that would not stay below the root; no phrase that gets here
    // reads so, but the guarantee should not rest on the callers.
    if (name.empty() || name == "." || name == "..")
        return PathString(UNRESOLVED_FOLDER_ROOT);
    return kiv::appendPath(PathString(UNRESOLVED_FOLDER_ROOT), name);
}

bool isUnresolvedFolderPath(const PathString& path)
{
    const View root(UNRESOLVED_FOLDER_ROOT);
    return path.view().starts_with(root) && (path.size() == root.size() || path[root.size()] == FILE_NAME_SEPARATOR);
}

PathString getLexicalFullPath(const PathString& path)
{
    if (path.empty())
        return path;

    PathString fullPath = path;
    if (path.front() != FILE_NAME_SEPARATOR)
    {
        const std::optional<PathString> currentFolder = getCurrentFolder();
        if (!currentFolder)
            return path;
        fullPath = kiv::appendPath(*currentFolder, path);
    }

    std::vector<View> steps;
    kiv::split(fullPath.view(), FILE_NAME_SEPARATOR, [&](View step) {
        if (step.empty() || step == ".")
            return;
        if (step == "..")
        {
            if (!steps.empty())
                steps.pop_back();
            return;
        }
        steps.push_back(step);
    });

    PathString output;
    for (const View step : steps)
    {
        output += FILE_NAME_SEPARATOR;
        output += step;
    }
    return output.empty() ? PathString(View(&FILE_NAME_SEPARATOR, 1)) : output;
}

PathString getPathByVolumeName(const Utf8String& label, const VolumeSource& volumes)
{
    if (label.empty())
        return PathString();

    // Two volumes of one label leave no way to tell which the user meant: the folder must then be
    // reported missing rather than read from, or written to, the wrong disk.
    std::set<uint64_t> matchingVolumes;
    PathString mountPath;
    for (const MountedVolume& volume : volumes.getMountedVolumes())
        if (!volume.label.empty() && kiv::equalNoCase(volume.label.view(), label.view()))
        {
            matchingVolumes.insert(volume.volumeId);
            if (mountPath.empty())
                mountPath = volume.mountPath;
        }
    return matchingVolumes.size() == 1 ? mountPath : PathString();
}

PathString expandVolumeName(const PathString& phrase, const VolumeSource& volumes)
{
    const View text = trimLeft(phrase.view());
    if (text.empty() || text.front() != '[')
        return text.size() == phrase.size() ? phrase : PathString(text);

    // The label ends at the last ']' before the first separator of either kind, so it may hold ']'
    // but no separator.
    const size_t separatorPos = std::min(text.find_first_of(EITHER_SEPARATOR), text.size());
    const size_t labelEnd = separatorPos <= 1 ? View::npos : text.rfind(']', separatorPos - 1);
    if (labelEnd != View::npos && labelEnd >= 1)
    {
        const View label = text.substr(1, labelEnd - 1);
        View rest = text.substr(labelEnd + 1);
        if (rest.size() >= 2 && rest[0] == ':' && isEitherSeparator(rest[1])) // [Backup]:\Photos
            rest.remove_prefix(1);

        if (!label.empty())
            if (const PathString mountPath = getPathByVolumeName(Utf8String(label), volumes); !mountPath.empty())
                return kiv::appendPath(mountPath, getPathBelowRoot(rest));
    }
    return getUnresolvedFolderPath(PathString(text));
}

PathString resolvePathPhrase(const PathString& phrase, const VolumeSource& volumes)
{
    PathString path = kiv::trimCopy(expandMacros(phrase));
    if (path.empty())
        return path;

    if (path.front() == '[')
    {
        path = expandVolumeName(path, volumes);
        if (isUnresolvedFolderPath(path))
            return path;
    }

    if (isWindowsForm(path))
        return getUnresolvedFolderPath(path);

    return getLexicalFullPath(expandHomeFolder(path));
}
}
