// Syntax of native paths: splitting into root and relative part, joining, parent folder, item name and
// extension. Nothing here touches the file system and nothing fails; a path that has no root gives
// std::nullopt. Native path identity is byte-exact, because Linux file systems are case-sensitive.
//
// Besides the POSIX root "/", the roots of paths written on Windows (configurations made there) are
// recognised, so that such a path keeps its root and parent; they name no Linux folder
// (isWindowsPathRoot), and nothing may resolve them against the current folder.
#pragma once

#include "kiv/path_string.h"

#include <compare>
#include <optional>

namespace kiv
{
struct PathComponents
{
    PathString rootPath; // "/" or a Windows root; only "/" ends with the separator
    PathString relPath;  // without leading and trailing separators; empty for the root itself

    bool operator==(const PathComponents&) const = default;
};

// Roots, and where the relative part starts:
//   /home//me/          => "/" + "home//me"   (inner separators are kept as they are)
//   c:\Data\x, c:/Data  => "C:" + "Data/x", "C:" + "Data"
//   \\server\share\x    => "\\server\share" + "x"
//   \\?\UNC\srv\sh\x    => "\\?\UNC\srv\sh" + "x"   (\\?\C:\x => "\\?\C:"; GLOBALROOT device paths too)
//   ?:\[Backup disk]\x  => "?:\[Backup disk]" + "x" (a volume label that names no mounted volume)
//   home/me, C:foo, //server/share => not Windows forms: the last one is the POSIX path /server/share
// Inside a Windows form both '\' and '/' separate; the relative part gets FILE_NAME_SEPARATOR.
std::optional<PathComponents> parsePathComponents(const PathString& path);

// True for a root that parsePathComponents recognised in a path written on Windows.
bool isWindowsPathRoot(const PathString& rootPath);

//   /a/b => /a      /a => /      / => none      C:/a => C:      relative/path => none
std::optional<PathString> getParentFolderPath(const PathString& path);

// The text after the last separator; the whole path when it has none; empty for "/a/".
PathString getItemName(const PathString& path);

// A view into the argument: the text after the last "." of the item name.
//   a/b.tar.gz => gz      a.b/c => (empty)      .profile => profile      name. => (empty)
PathString::View getFileExtension(PathString::View path);

// Appends one separator unless the path already ends with one.
PathString appendSeparator(PathString path);

// Joins with exactly one separator where needed; an empty side gives the other side unchanged.
//   / + a => /a      /a + b => /a/b      C: + x => C:/x      "" + x => x      /a + "" => /a
PathString appendPath(const PathString& basePath, const PathString& relPath);

// Identity order of native paths: byte by byte, unsigned; a prefix orders first.
std::weak_ordering compareNativePath(const PathString& lhs, const PathString& rhs);

// Linux has no length limit that a prefix lifts: every path goes to the system as it is. Kept so that
// callers written for long-path handling read the same on every back end.
inline const PathString& addLongPathPrefix(const PathString& path) { return path; }

// The value of an environment variable; none when it is not set (an empty value is a value).
std::optional<Utf8String> getEnvironmentVar(const char* name);

// Two hexadecimal digits to one byte; a character that is no hex digit counts as 0.
//   '4','1' => 0x41      'g','1' => 0x01
unsigned char unhexify(char high, char low);
}
