// Item lookup on a portable device: a relative path is resolved into an object id by walking the
// object tree from the device root, reading the names of every child on the way (names compare
// without letter case); nothing is cached, so a path resolves against the device as it is now. Also
// the kind of an object (storages below the root are folders) and the details a listing reports.
// Errors: kiv::SysError; a missing item is no error but a location with missing names.
//
//   ""  or "//"                      => the root: {"DEVICE", folder, "", {}}
//   a/x with a holding no x          => {id of a, folder, "a", {"x"}}
//   "a.txt" and "A.TXT" in a folder  => "The name "a.txt" is used by more than one item in the folder."
//   f/x with f a file                => "The name "f" is already used by another item."
//   missing name, a sibling unreadable => that sibling's error (it might be the one sought)
//   no modification time             => the creation time; neither => 0
//   persistent id none or empty      => print 0
#pragma once

#include "afs/abstract_path.h"
#include "afs/mtp/mtp_device.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
enum class MtpItemType
{
    file = 0,
    folder = 1,
    unsupported = 2, // a functional object below the root that holds no files
};

// The same content kind is a file deeper in the tree.
MtpItemType getMtpItemType(MtpContentKind kind, bool parentIsRoot);

struct MtpItemLocation
{
    std::string objectId;      // the deepest object of the path that exists
    MtpItemType itemType = MtpItemType::folder;
    AfsPath existingPath;      // of that object
    std::vector<PathString> missingNames; // the rest of the path, in order; empty: the whole path exists
};

MtpItemLocation locateMtpItem(MtpDevice& device, const AfsPath& relPath);

// The properties the listing carried, else one request for them.
MtpProperties takeMtpProperties(MtpDevice& device, MtpListedChild& child);

struct MtpItemDetails
{
    MtpItemType itemType = MtpItemType::file;
    int64_t modTime = 0;  // 0 when the device gives no time
    uint64_t fileSize = 0;
    uint64_t filePrint = 0;
};

// Folders and unsupported objects carry zeros; a file without a size fails.
MtpItemDetails parseItemDetails(const MtpProperties& props, bool parentIsRoot);

// The original file name, else the display name; none when the device gives neither.
std::optional<std::string> getMtpItemName(const MtpProperties& props);

// The modification time, else the creation time.
std::optional<int64_t> getMtpModificationTime(const MtpProperties& props);

// FNV-1a over 64-bit little-endian words of the UTF-16 code units, a last partial word zero-padded.
//   u"" => 0xCBF29CE484222325      u"abc" => 0xCD633E45B8FBEC8C
uint64_t hashPersistentId(std::u16string_view persistentId);

// The print of an object: 0 without an id (so that objects without one never look alike).
uint64_t getMtpFilePrint(const std::optional<std::string>& persistentId);
}
