#include "kiv/file_path.h"

#include "kiv/string_tools.h"

#include <algorithm>
#include <cstdlib>

namespace kiv
{
namespace
{
using View = PathString::View;

// Paths written on Windows separate with a backslash, often mixed with '/'. Only their syntax is read
// here; on Linux the backslash is an ordinary character of a name.
constexpr char WINDOWS_SEPARATOR = '\\';

bool isWindowsSeparator(char c) { return c == WINDOWS_SEPARATOR || c == FILE_NAME_SEPARATOR; }

// pattern: lower-case ASCII with '\\' standing for either separator.
bool startsWithWindowsForm(View path, View pattern)
{
    if (path.size() < pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == WINDOWS_SEPARATOR ? !isWindowsSeparator(path[i]) : asciiToLower(path[i]) != pattern[i])
            return false;
    return true;
}

View trimSeparators(View text, bool (*isSeparator)(char))
{
    while (!text.empty() && isSeparator(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && isSeparator(text.front()))
        text.remove_prefix(1);
    return text;
}

bool isPosixSeparator(char c) { return c == FILE_NAME_SEPARATOR; }

PathComponents windowsComponents(PathString root, View rest)
{
    PathString relPath(trimSeparators(rest, isWindowsSeparator));
    for (char& c : relPath)
        if (c == WINDOWS_SEPARATOR)
            c = FILE_NAME_SEPARATOR;
    return {std::move(root), std::move(relPath)};
}

// The root ends before the separatorCount-th separator; a path that ends early is taken as if it
// ended with a separator, so \\server\share is a root of its own.
std::optional<PathComponents> splitAtSeparator(View path, int separatorCount)
{
    for (size_t i = 0; i < path.size(); ++i)
        if (isWindowsSeparator(path[i]) && --separatorCount == 0)
            return windowsComponents(PathString(path.substr(0, i)), path.substr(i + 1));
    if (separatorCount == 1 && !path.empty() && !isWindowsSeparator(path.back()))
        return windowsComponents(PathString(path), {});
    return std::nullopt;
}

std::optional<PathComponents> parseWindowsPathComponents(View path)
{
    if (path.size() >= 2 && path[1] == ':' && ('a' <= asciiToLower(path[0]) && asciiToLower(path[0]) <= 'z') &&
        (path.size() == 2 || isWindowsSeparator(path[2])))
    {
        const char root[] = {asciiToUpper(path[0]), ':'};
        return windowsComponents(PathString(root, 2), path.substr(2));
    }
    if (path.size() >= 2 && path[0] == WINDOWS_SEPARATOR && path[1] == WINDOWS_SEPARATOR)
    {
        if (startsWithWindowsForm(path, R"(\\?\globalroot\device\)") || startsWithWindowsForm(path, R"(\\?\unc\)"))
            return splitAtSeparator(path, 6);
        return splitAtSeparator(path, 4);
    }
    if (startsWithWindowsForm(path, R"(?:\[)"))
        return splitAtSeparator(path, 2);
    return std::nullopt;
}
}

std::optional<PathComponents> parsePathComponents(const PathString& path)
{
    if (!path.empty() && path.front() == FILE_NAME_SEPARATOR)
        return PathComponents{PathString(View(&FILE_NAME_SEPARATOR, 1)),
                              PathString(trimSeparators(path.view().substr(1), isPosixSeparator))};
    return parseWindowsPathComponents(path.view());
}

bool isWindowsPathRoot(const PathString& rootPath)
{
    if (rootPath.empty() || rootPath.front() == FILE_NAME_SEPARATOR)
        return false;
    const std::optional<PathComponents> components = parseWindowsPathComponents(rootPath.view());
    return components && components->rootPath == rootPath && components->relPath.empty();
}

std::optional<PathString> getParentFolderPath(const PathString& path)
{
    const std::optional<PathComponents> components = parsePathComponents(path);
    if (!components || components->relPath.empty())
        return std::nullopt;

    View parentRel = components->relPath.view();
    const size_t lastSeparator = parentRel.rfind(FILE_NAME_SEPARATOR);
    parentRel = lastSeparator == View::npos ? View() : parentRel.substr(0, lastSeparator);
    // a//b has the parent a, not a/
    while (!parentRel.empty() && parentRel.back() == FILE_NAME_SEPARATOR)
        parentRel.remove_suffix(1);
    return appendPath(components->rootPath, PathString(parentRel));
}

PathString getItemName(const PathString& path)
{
    const size_t lastSeparator = path.rfind(FILE_NAME_SEPARATOR);
    if (lastSeparator == PathString::npos)
        return path;
    return path.substr(lastSeparator + 1);
}

PathString::View getFileExtension(PathString::View path)
{
    if (const size_t lastSeparator = path.rfind(FILE_NAME_SEPARATOR); lastSeparator != View::npos)
        path.remove_prefix(lastSeparator + 1);
    const size_t lastDot = path.rfind('.');
    return lastDot == View::npos ? View() : path.substr(lastDot + 1);
}

PathString appendSeparator(PathString path)
{
    if (path.empty() || path.back() != FILE_NAME_SEPARATOR)
        path += FILE_NAME_SEPARATOR;
    return path;
}

PathString appendPath(const PathString& basePath, const PathString& relPath)
{
    if (relPath.empty())
        return basePath;
    if (basePath.empty())
        return relPath;
    if (basePath.back() == FILE_NAME_SEPARATOR)
        return basePath + relPath;
    return basePath + FILE_NAME_SEPARATOR + relPath;
}

std::weak_ordering compareNativePath(const PathString& lhs, const PathString& rhs)
{
    return PathString::ordinalCompare(lhs.view(), rhs.view());
}

std::optional<Utf8String> getEnvironmentVar(const char* name)
{
    if (const char* value = std::getenv(name))
        return Utf8String(value);
    return std::nullopt;
}

unsigned char unhexify(char high, char low)
{
    const auto digitValue = [](char c) { return static_cast<unsigned>(std::max(hexDigitValue(c), 0)); };
    return static_cast<unsigned char>(16 * digitValue(high) + digitValue(low));
}
}
