// Queries about the platform and about program files, read from the kernel (uname) and from
// os-release. Callers choose work-arounds by them. The Windows-only questions keep their names and
// answer what they mean on Linux (runningWow64: a 32-bit process on a 64-bit kernel; isWindowsPE:
// never). getOsVersion throws std::runtime_error when the kernel cannot be asked; getFileVersion
// throws FileError naming the file.
//
//   parseKernelRelease("6.1.0-18-amd64")  => 6.1.0
//   parseKernelRelease("5.15")            => 5.15.0
#pragma once

#include "kiv/path_string.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiv
{
// The kernel release: major and minor version and the patch level as build number.
struct OsVersion
{
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    bool server = false; // os-release declares a server variant (VARIANT_ID=server)

    bool operator==(const OsVersion&) const = default;
};

// Orders by major, minor and build only.
inline std::strong_ordering compareVersion(const OsVersion& lhs, const OsVersion& rhs)
{
    if (lhs.major != rhs.major)
        return lhs.major <=> rhs.major;
    if (lhs.minor != rhs.minor)
        return lhs.minor <=> rhs.minor;
    return lhs.build <=> rhs.build;
}

struct FileVersion
{
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t revision = 0;

    bool operator==(const FileVersion&) const = default;
};

// The distribution as os-release describes it; fields the file does not set are empty.
struct OsRelease
{
    std::string id;          // "debian"
    std::string name;        // "Debian GNU/Linux"
    std::string prettyName;  // "Debian GNU/Linux 12 (bookworm)"
    std::string versionId;   // "12"
    std::string variantId;   // "server", "workstation", ...
};

// Read on the first call and kept; a failed first call keeps nothing, so the next one tries again.
OsVersion getOsVersion();

// Read on each call.
bool runningWow64();

// There is no Windows PE on Linux.
inline bool isWindowsPE() { return false; }

// Program files on Linux carry no version resource; the running program knows its own version.
// Any other file gives FileError "Cannot read file attributes of %x.".
FileVersion getFileVersion(const PathString& filePath);

// /etc/os-release, else /usr/lib/os-release; all fields empty when neither can be read.
OsRelease getOsRelease();

// The leading numbers of a kernel release; missing numbers are 0.
OsVersion parseKernelRelease(std::string_view release);

// KEY=value lines, values optionally in single or double quotes (with backslash escapes in double
// quotes); comments and unknown keys are skipped.
//   PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"  => prettyName: Debian GNU/Linux 12 (bookworm)
OsRelease parseOsRelease(std::string_view content);
}
