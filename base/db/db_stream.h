// The session stream of a folder pair's last synchronous state: the tree serialised into six blocks
// of one kind each (names, times, file prints, sizes, counts, variants), each zlib-compressed on its
// own thread, then cut into two halves, one for each base folder's database file. Neither half can be
// read without the other. Streams of version 6 are written; versions 3 to 5 are still read. Failures
// are kiv::FileError "Cannot write file %x." / "Cannot read database file %x." naming both files,
// with the reason as details.
//
//   items of a level                    => written in byte order of their names: one state, one stream
//   halves of versions 6 and 5          => " (different stream formats)"
//   left file's session not the lead    => left and right values exchanged, size and variant kept
//   a name twice in one level           => the first record wins
#pragma once

#include "base/db/db_blocks.h"
#include "base/in_sync_state.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
class StreamGenerator
{
public:
    // The halves are set only on success; displayPathL/R name the two database files in errors.
    static void generateHalves(const InSyncFolder& root, const std::wstring& displayPathL, const std::wstring& displayPathR,
                               std::string& streamL, std::string& streamR); // throw FileError
    // The same from the tree's raw blocks, which stay as they are.
    static void generateHalves(const impl::Blocks& rawBlocks, const std::wstring& displayPathL, const std::wstring& displayPathR,
                               std::string& streamL, std::string& streamR); // throw FileError
};

class StreamParser
{
public:
    // leadStreamLeft: the left file's session holds the first half.
    static std::shared_ptr<InSyncFolder> parseHalves(bool leadStreamLeft, const std::string& streamL, const std::string& streamR,
                                                     const std::wstring& displayPathL, const std::wstring& displayPathR); // throw FileError
};

// A tree nested deeper than this many folder levels is refused as corrupted; real paths end far
// earlier, and the tree's recursive destruction must fit on a thread's stack.
inline constexpr int MAX_IN_SYNC_FOLDER_DEPTH = 5000;

namespace impl
{
// The tree of one joined stream: lead part first. Versions 3 to 5.
std::shared_ptr<InSyncFolder> parseLegacyStream(int32_t version, std::string_view firstHalf, std::string_view secondHalf,
                                                bool exchangeSides); // throw SysError

// The six raw blocks of a tree (names, times, prints, sizes, counts, variants), and their compression
// on one thread each; a raw block is released once compressed.
std::vector<std::string> makeRawBlocks(const InSyncFolder& root); // throw SysError
std::vector<std::string> compressBlocks(std::vector<std::string>&& rawBlocks); // throw SysError

// The compressed blocks (each a size-prefixed zlib block) of a session whose halves are both of
// version 6, viewed in the halves, which must outlive them; nothing for the other versions.
// leadStreamLeft: the left file's session holds the first half.
std::optional<CompressedBlocks> getCompressedBlocks(bool leadStreamLeft, std::string_view streamL, std::string_view streamR); // throw SysError

// The names' key form in every level of the tree.
PathString makeInSyncKey(std::string_view name);
}
}
