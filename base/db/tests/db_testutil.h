// Test helpers of the sync database: byte strings written as hexadecimal text, and short builders of
// last-synchronous-state trees.
#pragma once

#include "base/in_sync_state.h"

#include <string>
#include <string_view>

namespace mrq::test
{
// "4d 69 00" => the three bytes; blanks are ignored.
std::string fromHex(std::string_view hex);
// The bytes as lower-case pairs separated by blanks.
std::string toHex(std::string_view bytes);

// A file record with both sides given.
InSyncFile syncFile(int64_t modTimeLeft, int64_t modTimeRight, uint64_t fileSize, uint64_t printLeft = 0,
                    uint64_t printRight = 0, CompareVariant cmpVar = CompareVariant::timeAndSize);

}

// Equality of state trees, for the tests (found by argument lookup).
namespace mrq
{
bool operator==(const InSyncFile& lhs, const InSyncFile& rhs);
bool operator==(const InSyncSymlink& lhs, const InSyncSymlink& rhs);
bool operator==(const InSyncFolder& lhs, const InSyncFolder& rhs);
}
