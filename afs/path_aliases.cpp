#include "afs/path_aliases.h"

#include "afs/resolve_path.h"
#include "kiv/file_path.h"
#include "kiv/folder_macros.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"

#include <algorithm>
#include <optional>

namespace mrq
{
namespace
{
using kiv::FILE_NAME_SEPARATOR;
using View = PathString::View;

// The variables that name folders on Linux. A value is taken as a folder in front of the path, never
// as some text inside it, so every entry expands to exactly the path again (names are
// case-sensitive here: a replacement that ignored case would name another folder).
constexpr const char* folderVariables[] = {"HOME", "TMPDIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                           "XDG_RUNTIME_DIR", "XDG_STATE_HOME"};

// The path below a folder: none when the folder is not the path or one of its parents.
//   /home/me, /home/me/x => "/x"      /home/me, /home/mex => none      /home/me, /home/me => ""
std::optional<View> getPathBelow(View path, View folder)
{
    while (folder.size() > 1 && folder.back() == FILE_NAME_SEPARATOR)
        folder.remove_suffix(1);
    if (folder.empty() || folder.front() != FILE_NAME_SEPARATOR || !path.starts_with(folder))
        return std::nullopt;
    const View rest = path.substr(folder.size());
    if (folder.size() == 1) // the root: the separator is part of it
        return rest.empty() ? rest : path;
    if (!rest.empty() && rest.front() != FILE_NAME_SEPARATOR)
        return std::nullopt;
    return rest;
}

// The label form of the volume mounted deepest above the path; none for a volume without label, a
// label that another volume carries too (it would not resolve), or a label that holds '/' or '\' (a
// phrase's label ends before either).
std::optional<PathString> getLabelForm(const PathString& path, const VolumeSource& volumes)
{
    const std::vector<MountedVolume> mounted = volumes.getMountedVolumes();
    const MountedVolume* holder = nullptr;
    for (const MountedVolume& volume : mounted)
        if (!volume.mountPath.empty() && getPathBelow(path.view(), volume.mountPath.view()) &&
            (!holder || volume.mountPath.size() > holder->mountPath.size()))
            holder = &volume;
    if (!holder || holder->label.empty() || holder->label.view().find_first_of("/\\") != View::npos)
        return std::nullopt;
    for (const MountedVolume& volume : mounted)
        if (volume.volumeId != holder->volumeId && kiv::equalNoCase(volume.label.view(), holder->label.view()))
            return std::nullopt;

    const View below = *getPathBelow(path.view(), holder->mountPath.view());
    PathString labelForm = "[" + holder->label + "]";
    labelForm += below;
    return labelForm;
}

void addMacroForm(std::vector<PathString>& aliases, const PathString& path, View macroName, View folder)
{
    if (folder.find_first_not_of(FILE_NAME_SEPARATOR) == View::npos) // HOME=/ would stand in front of every path
        return;
    if (const std::optional<View> below = getPathBelow(path.view(), folder))
    {
        PathString alias("%");
        alias += macroName;
        alias += '%';
        alias += *below;
        aliases.push_back(protectTrailingSpace(alias));
    }
}
}

PathString protectTrailingSpace(const PathString& phrase)
{
    // Every white space character is trimmed, and a Linux name may end with a tab or a line feed too.
    if (!phrase.empty() && kiv::isWhiteSpace(phrase.back()))
        return phrase + FILE_NAME_SEPARATOR;
    return phrase;
}

std::vector<PathString> getFolderPathAliases(const PathString& folderPath, const VolumeSource& volumes)
{
    std::vector<PathString> aliases{protectTrailingSpace(folderPath)};

    if (!folderPath.empty() && folderPath.front() == FILE_NAME_SEPARATOR && !isUnresolvedFolderPath(folderPath))
    {
        if (const std::optional<PathString> labelForm = getLabelForm(folderPath, volumes))
            aliases.push_back(protectTrailingSpace(*labelForm));

        for (const char* name : folderVariables)
            if (const std::optional<kiv::Utf8String> value = kiv::getEnvironmentVar(name))
                addMacroForm(aliases, folderPath, name, value->view());

        if (const std::shared_ptr<const kiv::CsidlFolderMap> folders = kiv::getCsidlFolderPaths())
            for (const auto& [name, folder] : *folders)
                addMacroForm(aliases, folderPath, name.view(), folder.view());
    }

    std::sort(aliases.begin(), aliases.end(),
              [](const PathString& lhs, const PathString& rhs) { return kiv::compareNatural(lhs.view(), rhs.view()) < 0; });
    return aliases;
}
}
