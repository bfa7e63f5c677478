// The merge of what the scan found on the two sides of a folder pair into the comparison tree: items
// are matched by name without regard to case and surrounding white space, names that only one
// Unicode normal form tells apart clash and become inactive conflicts, and items at or below a failed
// read become inactive conflicts with its message. Items on both sides without an error are handed
// back for categorisation. Names are kept byte-exact; bytes that are not UTF-8 keep two names apart.
// Nothing is reported and nothing fails but allocation.
//
//   left "Report.txt", right "report.TXT"            => one pair, both names kept
//   left "Report.txt" + "report.txt", right nothing  => two left-only items
//   left NFC + NFD form of one name                  => both left-only, inactive,
//                                                       "The name %x is used by more than one item in the folder."
#pragma once

#include "base/compare/folder_scan.h"
#include "base/file_hierarchy.h"

#include <vector>

namespace mrq
{
struct MergeInput
{
    const ReadErrorMap& failedReadsLeft;
    const ReadErrorMap& failedReadsRight;
};

struct ItemsToCompare
{
    std::vector<FilePair*> files;
    std::vector<SymlinkPair*> symlinks;
};

// The sides whose scan the merge empties, each folder level as soon as it is merged, so a large scan
// hands its memory back while the tree grows; a released scan is empty afterwards.
struct ScanRelease
{
    bool left = false;
    bool right = false;
};

// inheritedError (may be null): everything created below the output becomes an inactive conflict with it.
// left and right may be one scan, released alike; a scan not released is left as it was.
void mergeFolderLevel(ScannedFolder& left, ScannedFolder& right, const MergeInput& input, const Utf8String* inheritedError,
                      ContainerObject& output, ItemsToCompare& toCompare, ScanRelease release = {});

// The key under which names match: trimmed of space and 9 to 13, then upper case.
//   " notes" => "NOTES"      "a\xFF" => "A\xFF"
Utf8String matchKey(const PathString& itemName);
}
