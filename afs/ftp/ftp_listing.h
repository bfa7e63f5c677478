// Parsers of FTP folder listings: MLSD lines (machine-readable facts), Unix-style and DOS-style LIST
// lines, and the MDTM reply. Names go through the session's decoder (given as a function, so that the
// parsers run without a server). A line that does not parse fails the whole listing: kiv::SysError
// "Unexpected FTP response. (<line>) <reason>"; the parsers never skip a line.
//
//   "type=file;size=12;modify=20260102030405.123; a b"  => file "a b", 12 bytes, 2026-01-02 03:04:05 UTC
//   "type=OS.unix=slink:/x; l"                          => symlink "l"
//   "-rw-r--r-- 1 me grp 1234 Jan 5 2019 notes.txt"     => file, 1234 bytes, 2019-01-05 00:00 UTC
//   "12/31/2019 23:59 <DIR> photos"                     => folder "photos"
//   "213 20260102030405"                                => 2026-01-02 03:04:05 UTC
#pragma once

#include "afs/abstract.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

namespace mrq
{
struct FtpItem
{
    AbstractFileSystem::ItemType type = AbstractFileSystem::ItemType::file;
    PathString itemName;
    uint64_t fileSize = 0;
    int64_t modTime = 0; // 0: none given
    uint64_t filePrint = 0;

    bool operator==(const FtpItem&) const = default;
};

using FtpNameDecoder = std::function<PathString(std::string_view serverBytes)>;

FtpItem parseMlstLine(std::string_view line, const FtpNameDecoder& decode);

// ownerGroupCount: how many owner/group columns the line has (0 to 2).
FtpItem parseUnixLine(std::string_view line, time_t now, int nowYearUtc, int ownerGroupCount, const FtpNameDecoder& decode);
// The first of 2, 1, 0 owner/group columns that parses; else the error of 2.
int probeUnixOwnerGroupCount(std::string_view line, time_t now, int nowYearUtc, const FtpNameDecoder& decode);
// Every line of a LIST reply in Unix style, the column count probed once per kind (folder, link, other).
std::vector<FtpItem> parseUnixListing(std::string_view reply, time_t now, const FtpNameDecoder& decode);

// "." and ".." left out.
std::vector<FtpItem> parseDosListing(std::string_view reply, time_t now, const FtpNameDecoder& decode);

time_t parseMdtmResponse(std::string_view reply);

// The FNV-1a basis and prime over little-endian 8-byte words of the MLSD "unique" fact.
uint64_t getMlsdFilePrint(std::string_view uniqueFact);
}
