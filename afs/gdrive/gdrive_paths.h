// How the cloud back end names things: the account location of a device (e-mail, shared drive or
// starred folder, time-out), a path in it, the parent-and-name address that path locks are keyed by,
// the fingerprint of an item id, and the two text forms: the path phrase users type and configurations
// store, and the display path of messages and logs. Both separators are read, '/' is written. Nothing
// here fails or sends requests.
//
//   "GDRIVE:\\anna@x.com:Team:B\a/b |timeout=5" => {anna@x.com, "Team:B", 5}, a/b
//   {anna@x.com, "", 10}, "dir "                => "gdrive:/anna@x.com/dir /"  (the closing '/' keeps the blank)
//   time-out 0 or less in a phrase               => kept in the phrase; requests wait 1 s
#pragma once

#include "afs/abstract_path.h"
#include "afs/path_access_locker.h"
#include "kiv/path_string.h"

#include <compare>
#include <cstdint>
#include <string>
#include <utility>

namespace mrq
{
struct GdriveLogin
{
    std::string email; // as given: no case change; empty = a null device
    kiv::PathString locationName; // empty = My Drive, else a shared drive's or starred folder's name
    int timeoutSec = 10;

    bool operator==(const GdriveLogin&) const = default;
};

// The time-out the requests use: a phrase's 0 or negative value would mean "no time at all".
inline int effectiveTimeoutSec(const GdriveLogin& login) { return login.timeoutSec > 0 ? login.timeoutSec : 1; }

struct GdrivePath
{
    GdriveLogin login;
    AfsPath itemPath;
};

// One item slot: its parent folder's id and its name (letter case ignored, as the drive's web view does).
struct GdriveRawPath
{
    std::string parentId;
    kiv::PathString itemName;
};

template <>
struct PathLockTraits<GdriveRawPath>
{
    static std::weak_ordering compare(const GdriveRawPath& lhs, const GdriveRawPath& rhs);
    static kiv::PathString getItemName(const GdriveRawPath& path) { return path.itemName; }
};

uint64_t getGdriveFilePrint(const std::string& itemId);

std::wstring getGdriveDisplayPath(const GdrivePath& path);
kiv::PathString getGdrivePathPhrase(const GdrivePath& path);
// Expands the phrase's macros first; never fails.
GdrivePath parseGdrivePathPhrase(const kiv::PathString& phrase);

inline constexpr std::string_view gdrivePrefix = "gdrive:";
}
