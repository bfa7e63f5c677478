/*
 * Cuts and joins path text by looking for separators alone. Parent and name are both split at the
 * last separator, so appending the name to the parent restores a normalised path.
 */
#include "afs/abstract_path.h"

namespace mrq
{
using kiv::FILE_NAME_SEPARATOR;

AfsPath::AfsPath(const PathString& path) : value(path) {}

AfsPath normalizeAfsPath(const PathString& text)
{
    PathString::View view = text.view();
    while (!view.empty() && view.back() == FILE_NAME_SEPARATOR)
        view.remove_suffix(1);
    while (!view.empty() && view.front() == FILE_NAME_SEPARATOR)
        view.remove_prefix(1);
    // Nothing was trimmed, so the text is used as it is, without building a new string from the
    // view.
    if (view.size() == text.length())
        return AfsPath(text);
    return AfsPath(PathString(view));
}

std::optional<AfsPath> getParentAfsPath(const AfsPath& path)
{
    if (path.value.empty())
        return std::nullopt;
    const size_t pos = path.value.rfind(FILE_NAME_SEPARATOR);
    // A single component lies directly below the root. The root itself gives no parent, which ends
    // a climb.
    if (pos == PathString::npos)
        return AfsPath();
    return AfsPath(PathString(path.value.view().substr(0, pos)));
}

PathString getAfsItemName(const AfsPath& path)
{
    const size_t pos = path.value.rfind(FILE_NAME_SEPARATOR);
    if (pos == PathString::npos)
        return path.value;
    return PathString(path.value.view().substr(pos + 1));
}

AfsPath appendAfsPath(const AfsPath& base, const PathString& relPath)
{
    if (base.value.empty())
        return AfsPath(relPath);
    if (relPath.empty())
        return base;
    return AfsPath(base.value + FILE_NAME_SEPARATOR + relPath);
}
}
