// What the synchronisation of a compared result will do, counted before anything is written: items
// created, updated and deleted per side, bytes to copy, rows, conflicts with the texts of the first
// 25, plus two read-only evaluations of a folder pair (strikingly different, space needed per side).
// Nothing here fails or touches storage.
//
//   a move (halves 6/7)           => one update on the destination's side, no bytes
//   10 MB overwritten with 4 MB   => bytes +4 MB, that side's space -6 MB
//   only creations on one side    => never strikingly different
#pragma once

#include "base/file_hierarchy.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mrq
{
class SyncStatistics
{
public:
    explicit SyncStatistics(const FolderComparison& folderCmp);
    explicit SyncStatistics(const ContainerObject& container);
    explicit SyncStatistics(const FilePair& file);
    // Nothing counted yet: a pass of its own over the items feeds them with addItem.
    SyncStatistics() = default;

    // The item alone, as one row; what is below a folder is added item by item. A folder's and a
    // moved file's operation depend on other items: add them once those have their final state.
    void addItem(const FilePair& file);
    void addItem(const SymlinkPair& link);
    void addItem(const FolderPair& folder);

    int createCount() const { return left_.create + right_.create; }
    template <SelectSide side>
    int createCount() const { return selectParam<side>(left_, right_).create; }
    template <SelectSide side>
    int updateCount() const { return selectParam<side>(left_, right_).update; }
    template <SelectSide side>
    int deleteCount() const { return selectParam<side>(left_, right_).remove; }
    int createCount(SelectSide side) const { return counts(side).create; }
    int updateCount(SelectSide side) const { return counts(side).update; }
    int deleteCount(SelectSide side) const { return counts(side).remove; }

    // Creations, updates and deletions of both sides; conflicts are no work.
    int getUpdateCount() const;
    // The pair writes on that side.
    bool writesOn(SelectSide side) const { return createCount(side) + updateCount(side) + deleteCount(side) > 0; }

    int64_t getBytesToProcess() const { return bytesToProcess_; }
    uint64_t rowCount() const { return rows_; }
    int conflictCount() const { return conflictCount_; }
    const std::vector<std::wstring>& getConflictsPreview() const { return conflictPreview_; }

    static constexpr size_t CONFLICTS_PREVIEW_MAX = 25;

private:
    void recurse(const ContainerObject& container);
    // The item as one row.
    template <class Item>
    void countOperation(const Item& item, SyncOperation op);
    void addConflict(const FileSystemObject& item);

    struct SideCounts
    {
        int create = 0;
        int update = 0;
        int remove = 0;
    };
    const SideCounts& counts(SelectSide side) const { return side == SelectSide::left ? left_ : right_; }

    SideCounts left_;
    SideCounts right_;
    int64_t bytesToProcess_ = 0;
    uint64_t rows_ = 0;
    int conflictCount_ = 0;
    std::vector<std::wstring> conflictPreview_;
};

// The work of the two halves of a move counted as ordinary files: (update count, bytes).
std::pair<int, int64_t> getCUD(const FilePair& fileA, const FilePair& fileB);

bool isStrikinglyDifferent(const SyncStatistics& stats);

// Bytes each side needs (left, right); negative when a side gains space.
std::pair<int64_t, int64_t> getSpaceRequirements(const BaseFolderPair& baseFolder);
}
