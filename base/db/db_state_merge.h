// A save of a folder pair straight from the stored state's raw blocks: they are read level by level
// beside the pair's comparison result, and the updated state's raw blocks are written as they go, the
// very bytes that parsing the stored state into a tree, SyncStateUpdater and serialising would give.
// No tree of the state is built, neither for a save that changes nothing nor for the first one. It
// needs the stored blocks in the form this system writes them (each level's names sorted by bytes, in
// normal form, each once); blocks of any other form give nothing and the save parses them the long way.
//
//   comparison result as recorded     => sameAsStored, no blocks built
//   one file now newer on the left    => the stored blocks but for that record (if not in sync: as they were)
//   stored names out of order         => nothing
//   damaged blocks                    => SysError, as the parser's
#pragma once

#include "base/db/db_blocks.h"
#include "base/file_hierarchy.h"

#include <optional>

namespace mrq::impl
{
struct MergedBlocks
{
    // The updated blocks are the stored ones byte for byte (and their first value set the left side's):
    // the merge then built no copy, and blocks stays empty.
    bool sameAsStored = false;
    Blocks blocks;
};

// stored: the stored state's compressed blocks (see getCompressedBlocks), inflated a window at a time;
// nullptr where there is no previous state. exchangeSides: the stored first value set belongs to the
// right side (the left file's session is not the lead).
std::optional<MergedBlocks> mergeIntoRawBlocks(const BaseFolderPair& baseFolder, const BlockViews* stored, bool exchangeSides); // throw SysError
}
