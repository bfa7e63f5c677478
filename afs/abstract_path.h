// Paths relative to a device root (AfsPath): components separated by exactly one
// kiv::FILE_NAME_SEPARATOR, no leading or trailing separator, the empty path for the root. Text from
// outside (a phrase, a server reply, a user's entry) goes through normalizeAfsPath first; '\' is an
// ordinary character of a name. Nothing here touches a device and nothing fails.
//
//   normalizeAfsPath("/a/b/")  => a/b        normalizeAfsPath("//") => (root)
//   normalizeAfsPath("a//b")   => a//b       normalizeAfsPath("a\b") => a\b (one name)
//   getParentAfsPath(a/b) => a    getParentAfsPath(a) => (root)    getParentAfsPath(root) => none
//   getAfsItemName(a/b) => b      getAfsItemName(root) => ""
#pragma once

#include "kiv/path_string.h"

#include <compare>
#include <optional>

namespace mrq
{
using kiv::PathString;

struct AfsPath
{
    AfsPath() = default;
    // The text must already be normalised. Inner runs of separators are kept as they came: the parent
    // of a//b is "a/".
    explicit AfsPath(const PathString& path);

    PathString value;

    // Code-unit equality and unsigned byte order, no case folding.
    friend bool operator==(const AfsPath&, const AfsPath&) = default;
    friend std::strong_ordering operator<=>(const AfsPath&, const AfsPath&) = default;
};

AfsPath normalizeAfsPath(const PathString& text);

std::optional<AfsPath> getParentAfsPath(const AfsPath& path);

PathString getAfsItemName(const AfsPath& path);

// Joins with exactly one separator; an empty side gives the other side unchanged.
//   a + b/c => a/b/c      root + b => b      a + "" => a
AfsPath appendAfsPath(const AfsPath& base, const PathString& relPath);
}
