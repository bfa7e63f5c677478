#include "base/sync/sync_statistics.h"

#include "base/item_read_ahead.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <string_view>
#include <unordered_set>

namespace mrq
{
SyncStatistics::SyncStatistics(const FolderComparison& folderCmp)
{
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : folderCmp)
        recurse(*baseFolder);
}

SyncStatistics::SyncStatistics(const ContainerObject& container)
{
    recurse(container);
}

SyncStatistics::SyncStatistics(const FilePair& file)
{
    addItem(file);
}

int SyncStatistics::getUpdateCount() const
{
    return createCount() + left_.update + right_.update + left_.remove + right_.remove;
}

namespace
{
// An item of one side that the comparison could not pair (two names of one normal form, a read that
// failed) is left inactive, yet it is not in sync: a conflict for the user to resolve, active or not.
template <class Item>
bool isUnpairedConflict(const Item& item)
{
    return !item.isActive() && item.template isEmpty<SelectSide::left>() != item.template isEmpty<SelectSide::right>() &&
           item.getCategory() == CompareCategory::conflict;
}

// The halves of a type clash that repeat a conflict already counted: a file and a folder (or link) of
// one name, each in the other's way, carry the same text on their two sides, and the user has one
// conflict to resolve, which the list of conflicts names once. Only a level with two kinds has any.
std::unordered_set<const FileSystemObject*> findRepeatedClashHalves(const ContainerObject& container)
{
    std::unordered_set<const FileSystemObject*> repeated;
    const int kinds = int{!container.files().empty()} + int{!container.symlinks().empty()} + int{!container.subfolders().empty()};
    if (kinds < 2)
        return repeated;
    std::unordered_set<std::string_view> toldLeft;
    std::unordered_set<std::string_view> toldRight;
    const auto visit = [&](const FileSystemObject& item) {
        // The text first: most items have none, and an operation is more to work out.
        const bool onLeft = !item.isEmpty<SelectSide::left>();
        if (!item.hasSyncDirConflict() || onLeft == !item.isEmpty<SelectSide::right>() ||
            item.getSyncOperation() != SyncOperation::unresolvedConflict)
            return;
        const std::string_view text = item.getSyncDirConflict().view();
        if ((onLeft ? toldRight : toldLeft).contains(text))
            repeated.insert(&item);
        else
            (onLeft ? toldLeft : toldRight).insert(text);
    };
    for (const FilePair* file : container.files())
        visit(*file);
    for (const SymlinkPair* link : container.symlinks())
        visit(*link);
    for (const FolderPair* folder : container.subfolders())
        visit(*folder);
    return repeated;
}

// The bytes a copy from that side carries: only files have any. Read only for a copy: on a large
// result most items need no read of their sizes.
template <SelectSide side>
int64_t bytesOf(const FilePair& file)
{
    return static_cast<int64_t>(file.getFileSize<side>());
}
template <SelectSide side>
int64_t bytesOf(const FileSystemObject&)
{
    return 0;
}
}

// One rule for every kind of item: folders are never overwritten and only files move, so an
// operation counts the same whatever carries it. Creations and overwrites copy the other side's
// bytes; the source half of a move counts nothing, its target half is the update. Side and counter
// come from one switch: this runs for every item of a result, often while a walk sets it.
template <class Item>
inline void SyncStatistics::countOperation(const Item& item, SyncOperation op)
{
    ++rows_;
    if (isUnpairedConflict(item))
    {
        addConflict(item);
        return;
    }
    switch (op)
    {
        case SyncOperation::createNewLeft:
            ++left_.create;
            bytesToProcess_ += bytesOf<SelectSide::right>(item);
            break;
        case SyncOperation::createNewRight:
            ++right_.create;
            bytesToProcess_ += bytesOf<SelectSide::left>(item);
            break;
        case SyncOperation::overwriteLeft:
            ++left_.update;
            bytesToProcess_ += bytesOf<SelectSide::right>(item);
            break;
        case SyncOperation::overwriteRight:
            ++right_.update;
            bytesToProcess_ += bytesOf<SelectSide::left>(item);
            break;
        case SyncOperation::deleteLeft:
            ++left_.remove;
            break;
        case SyncOperation::deleteRight:
            ++right_.remove;
            break;
        case SyncOperation::moveLeftTo:
        case SyncOperation::renameLeft:
            ++left_.update;
            break;
        case SyncOperation::moveRightTo:
        case SyncOperation::renameRight:
            ++right_.update;
            break;
        case SyncOperation::unresolvedConflict:
            addConflict(item);
            break;
        case SyncOperation::moveLeftFrom:
        case SyncOperation::moveRightFrom:
        case SyncOperation::doNothing:
        case SyncOperation::equal:
            break;
    }
}

void SyncStatistics::recurse(const ContainerObject& container)
{
    const std::unordered_set<const FileSystemObject*> repeated = findRepeatedClashHalves(container);
    const auto add = [&](const auto& item) {
        if (!repeated.empty() && repeated.contains(&item))
            ++rows_; // a row, not a second conflict
        else
            addItem(item);
    };
    forEachReadingAhead(container.files(), [&](const FilePair& file) { add(file); });
    forEachReadingAhead(container.symlinks(), [&](const SymlinkPair& link) { add(link); });
    forEachReadingAhead(container.subfolders(), [&](const FolderPair& folder)
    {
        add(folder);
        recurse(folder);
    });
}

void SyncStatistics::addItem(const FilePair& file)
{
    countOperation(file, file.getSyncOperation());
}

void SyncStatistics::addItem(const SymlinkPair& link)
{
    countOperation(link, link.getSyncOperation());
}

void SyncStatistics::addItem(const FolderPair& folder)
{
    countOperation(folder, folder.getSyncOperation());
}

void SyncStatistics::addConflict(const FileSystemObject& item)
{
    ++conflictCount_;
    if (conflictPreview_.size() >= CONFLICTS_PREVIEW_MAX)
        return;

    const PathString relPathL = item.getRelativePath<SelectSide::left>();
    const PathString relPathR = item.getRelativePath<SelectSide::right>();
    std::wstring text = kiv::utfConvert<std::wstring>(relPathL);
    if (kiv::getUnicodeNormalFormNonAscii(relPathL, false) != kiv::getUnicodeNormalFormNonAscii(relPathR, false))
        text += L'\n' + kiv::utfConvert<std::wstring>(relPathR);
    const Utf8String& directionConflict = item.getSyncDirConflict();
    text += L": " + kiv::utfConvert<std::wstring>(directionConflict.empty() ? item.getCategoryNote() : directionConflict);
    conflictPreview_.push_back(std::move(text));
}

std::pair<int, int64_t> getCUD(const FilePair& fileA, const FilePair& fileB)
{
    const SyncStatistics statsA(fileA);
    const SyncStatistics statsB(fileB);
    return {statsA.getUpdateCount() + statsB.getUpdateCount(), statsA.getBytesToProcess() + statsB.getBytesToProcess()};
}

bool isStrikinglyDifferent(const SyncStatistics& stats)
{
    const int createL = stats.createCount<SelectSide::left>();
    const int createR = stats.createCount<SelectSide::right>();
    const int deletes = stats.deleteCount<SelectSide::left>() + stats.deleteCount<SelectSide::right>();
    const int updates = stats.updateCount<SelectSide::left>() + stats.updateCount<SelectSide::right>();

    if ((createL == 0 || createR == 0) && updates == 0 && deletes == 0 && stats.conflictCount() == 0)
        return false;

    const int n = createL + createR + deletes;
    if (n < 10)
        return false;
    return static_cast<double>(n) > 0.5 * static_cast<double>(stats.rowCount());
}

namespace
{
void addSpaceRequirements(const ContainerObject& container, int64_t& spaceLeft, int64_t& spaceRight)
{
    for (FilePair* file : container.files())
    {
        const auto sizeL = static_cast<int64_t>(file->getFileSize<SelectSide::left>());
        const auto sizeR = static_cast<int64_t>(file->getFileSize<SelectSide::right>());
        // a file reached through a followed link stays where the link points: nothing is freed
        const int64_t freedL = file->isFollowedSymlink<SelectSide::left>() ? 0 : sizeL;
        const int64_t freedR = file->isFollowedSymlink<SelectSide::right>() ? 0 : sizeR;
        switch (file->getSyncOperation())
        {
            case SyncOperation::createNewLeft:
                spaceLeft += sizeR;
                break;
            case SyncOperation::createNewRight:
                spaceRight += sizeL;
                break;
            case SyncOperation::deleteLeft:
                spaceLeft -= freedL;
                break;
            case SyncOperation::deleteRight:
                spaceRight -= freedR;
                break;
            case SyncOperation::overwriteLeft:
                spaceLeft += sizeR - freedL;
                break;
            case SyncOperation::overwriteRight:
                spaceRight += sizeL - freedR;
                break;
            default:
                break;
        }
    }

    for (FolderPair* folder : container.subfolders())
    {
        const SyncOperation op = folder->getSyncOperation();
        if ((op == SyncOperation::deleteLeft && folder->isFollowedSymlink<SelectSide::left>()) ||
            (op == SyncOperation::deleteRight && folder->isFollowedSymlink<SelectSide::right>()))
            continue;
        addSpaceRequirements(*folder, spaceLeft, spaceRight);
    }
}
}

std::pair<int64_t, int64_t> getSpaceRequirements(const BaseFolderPair& baseFolder)
{
    int64_t spaceLeft = 0;
    int64_t spaceRight = 0;
    addSpaceRequirements(baseFolder, spaceLeft, spaceRight);
    return {spaceLeft, spaceRight};
}
}
