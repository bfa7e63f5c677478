// Comparison trees for the file view tests, written as a compact table: one line per item with its kind,
// its path (the parent folders by name), the sides it exists on and its file attributes. Items are then
// found by that path; destroyItem removes one from the tree so that its rows expire. expectSameStatistics
// compares every figure of two synchronisation statistics.
#pragma once

#include "base/sync/sync_statistics.h"
#include "ui/view/file_view.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mrq::test
{
struct TreeItem
{
    char kind;               // 'f' file, 'l' link, 'd' folder
    std::string path;        // "F/c": c inside the folder F of the same table; the name on both sides
    char sides = 'B';        // 'B' both, 'L' left only, 'R' right only
    uint64_t size = 0;       // left size; the right side has the same unless sizeRight is set
    int64_t time = 0;        // modification time, both sides
    ContentResult content = ContentResult::equal;
    SyncDirection dir = SyncDirection::none;
    std::string rightName;   // a different name on the right (both sides only)
    int64_t sizeRight = -1;
};

struct Tree
{
    std::shared_ptr<BaseFolderPair> base;
    std::map<std::string, FileSystemObject*> items;

    FileSystemObject& operator[](const std::string& path) const;
};

// On the in-memory volumes volumeLeft/volumeRight; an empty volume name gives the null device.
Tree makeTree(const std::vector<TreeItem>& table, const std::string& volumeLeft = "left", const std::string& volumeRight = "right");

// Removes the item (a folder with its content) from its parent: weak references to it expire.
void destroyItem(FileSystemObject& item);

// Names on the given side, in the order of the rows; "-" for a row whose item no longer exists.
std::vector<std::string> namesOf(const std::vector<FileView::RowRef>& rows, SelectSide side = SelectSide::left);

// Counts, bytes, rows and conflicts of both, as test failures that name `what`.
void expectSameStatistics(const SyncStatistics& actual, const SyncStatistics& expected, const std::string& what);
}
