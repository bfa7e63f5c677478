/*
 * Chooses sync directions by comparing both sides with the records of the last synchronization,
 * and finds moved or renamed files. ViaChangesPass walks the folder tree alongside the record
 * tree, reduces each side to a SideChange and maps the two changes to a direction or a conflict.
 * MoveDetection first gathers its candidates from the whole tree, then goes through the records to
 * link or merge matching files. The first pass reads those links and merged pairs, so
 * detectMovedFiles must run before SetSyncDirViaChanges::execute for them to count. Both passes
 * use isFileInSync to reject records that don't meet the current compare settings.
 */
#include "base/db_directions.h"

#include "base/direction_rules.h"
#include "base/model_update.h"
#include "base/time_compare.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <unordered_map>

namespace mrq
{
// Tells whether a record still proves both sides equal under the current compare variant, which
// may differ from the one it was written with. No file is accessed: only the values in the record
// are judged.
bool isFileInSync(const InSyncFile& dbFile, CompareVariant currentVariant, int fileTimeTolerance,
                  const std::vector<unsigned int>& ignoreTimeShiftMinutes)
{
    switch (currentVariant)
    {
        case CompareVariant::timeAndSize:
            // Equal content satisfies this variant even if the two recorded times differ. A record
            // made by time or size has to show matching times.
            return dbFile.cmpVar == CompareVariant::content ||
                   fileTimesMatch(dbFile.modTimeLeft, dbFile.modTimeRight, fileTimeTolerance, ignoreTimeShiftMinutes);
        case CompareVariant::content:
            return dbFile.cmpVar == CompareVariant::content;
        case CompareVariant::size:
            // A record holds one file size for both sides, so by size it is in sync by its very
            // form.
            return true;
    }
    return false;
}

bool isSymlinkInSync(const InSyncSymlink& dbLink, CompareVariant currentVariant, int fileTimeTolerance,
                     const std::vector<unsigned int>& ignoreTimeShiftMinutes)
{
    // For links, a record made by size counts as much as one made by content, and the switch below
    // likewise treats both current variants alike.
    const bool byContent = dbLink.cmpVar == CompareVariant::content || dbLink.cmpVar == CompareVariant::size;
    switch (currentVariant)
    {
        case CompareVariant::timeAndSize:
            return byContent || fileTimesMatch(dbLink.modTimeLeft, dbLink.modTimeRight, fileTimeTolerance, ignoreTimeShiftMinutes);
        case CompareVariant::content:
        case CompareVariant::size:
            return byContent;
    }
    return false;
}

namespace
{
// What happened to an item on one side since its record was written. A rename or move counts as
// updated, not as deleted plus created.
enum class SideChange
{
    none = 0,
    created,
    updated,
    deleted,
};

// Finds the record of a name, or null. The name is normalized first, so the map keys must be in
// the same Unicode form; otherwise differently composed accents would miss their record. The
// result points into the map and is valid only as long as its entry.
template <class Map>
const typename Map::mapped_type* lookUp(const Map& map, const PathString& itemName)
{
    auto it = map.find(kiv::getUnicodeNormalForm(itemName));
    return it == map.end() ? nullptr : &it->second;
}

// The records under both names of an item; the right name is looked up only when it differs.
template <class Map>
std::pair<const typename Map::mapped_type*, const typename Map::mapped_type*> lookUpBoth(const Map* map, const FileSystemObject& item)
{
    // A null map stands for a folder without a record: neither side has one then.
    if (!map)
        return {nullptr, nullptr};
    const PathString& nameLeft = item.getItemName<SelectSide::left>();
    const PathString& nameRight = item.getItemName<SelectSide::right>();
    const auto* recLeft = lookUp(*map, nameLeft);
    // With equal names both pointers are the same, so callers can take two different non-null
    // pointers as a sign that the names lead to two separate records.
    const auto* recRight = nameRight == nameLeft ? recLeft : lookUp(*map, nameRight);
    return {recLeft, recRight};
}

// One pass over a folder pair. The settings and conflict texts are fetched once in the constructor
// and stay constant, so the walk changes nothing but the items it visits.
class ViaChangesPass
{
public:
    ViaChangesPass(const BaseFolderPair& baseFolder, const DirectionByChange& dirs) :
        dirs_(dirs),
        cmpVar_(baseFolder.getCompVariant()),
        fileTimeTolerance_(baseFolder.getFileTimeTolerance()),
        ignoreTimeShiftMinutes_(baseFolder.getIgnoredTimeShift()),
        txtBothSidesChanged_(kiv::utfConvert<Utf8String>(kiv::translate(L"Both sides have changed since last synchronization."))),
        txtNoSideChanged_(getDirectionConflictText(L"No change since last synchronization.")),
        txtDbNotInSync_(getDirectionConflictText(L"The database entry is not in sync, considering current settings.")),
        txtDbAmbiguous_(getDirectionConflictText(L"The database entry is ambiguous."))
    {
    }

    // dbFolder is the record of con, or null if there is none. With null, no lookup below finds a
    // record, so items that exist count as created, or as updated if they were moved or renamed.
    void recurse(ContainerObject& con, const InSyncFolder* dbFolder) const
    {
        for (FilePair* file : con.files())
            processFile(*file, dbFolder);
        for (SymlinkPair* link : con.symlinks())
            processLink(*link, dbFolder);
        for (FolderPair* folder : con.subfolders())
            processDir(*folder, dbFolder);
    }

private:
    bool timesMatch(int64_t lhs, int64_t rhs) const { return fileTimesMatch(lhs, rhs, fileTimeTolerance_, ignoreTimeShiftMinutes_); }

    // Compares one side of a file with the record found under that side's name. A missing record
    // means a new file and a missing file means a deletion, unless moved says that the name merely
    // changed.
    template <SelectSide side>
    SideChange getFileChange(const FilePair& file, const InSyncFile* dbFile, bool moved) const
    {
        if (!file.isEmpty<side>())
        {
            if (!dbFile)
                return moved ? SideChange::updated : SideChange::created;
            const int64_t dbTime = side == SelectSide::left ? dbFile->modTimeLeft : dbFile->modTimeRight;
            // Both time and size must agree with the record. The time is compared with tolerance
            // and ignored shifts, the size exactly.
            return timesMatch(file.getLastWriteTime<side>(), dbTime) && file.getFileSize<side>() == dbFile->fileSize ?
                   SideChange::none : SideChange::updated;
        }
        if (dbFile)
            return moved ? SideChange::updated : SideChange::deleted;
        return SideChange::none;
    }

    // Works like getFileChange, but a link has only its time to compare.
    template <SelectSide side>
    SideChange getLinkChange(const SymlinkPair& link, const InSyncSymlink* dbLink, bool moved) const
    {
        if (!link.isEmpty<side>())
        {
            if (!dbLink)
                return moved ? SideChange::updated : SideChange::created;
            const int64_t dbTime = side == SelectSide::left ? dbLink->modTimeLeft : dbLink->modTimeRight;
            return timesMatch(link.getLastWriteTime<side>(), dbTime) ? SideChange::none : SideChange::updated;
        }
        if (dbLink)
            return moved ? SideChange::updated : SideChange::deleted;
        return SideChange::none;
    }

    // A folder has neither time nor size to compare, so only its existence and its name count.
    // Changes to its contents are found when recurse visits the children.
    template <SelectSide side>
    static SideChange getFolderChange(const FolderPair& folder, const InSyncFolder* dbFolder, bool renamed)
    {
        if (!folder.isEmpty<side>())
            return dbFolder ? SideChange::none : renamed ? SideChange::updated : SideChange::created;
        return dbFolder ? (renamed ? SideChange::updated : SideChange::deleted) : SideChange::none;
    }

    // Returns no value for an unchanged side. That differs from a configured direction of "do
    // nothing", which is a value and takes part in setDirection.
    std::optional<SyncDirection> mapChange(SideChange change, const DirectionByChange::Changes& dirs) const
    {
        switch (change)
        {
            case SideChange::none:
                return std::nullopt;
            case SideChange::created:
                return dirs.created;
            case SideChange::updated:
                return dirs.updated;
            case SideChange::deleted:
                return dirs.deleted;
        }
        KIV_CHECK_CONTRACT(false);
        return std::nullopt;
    }

    // Combines the changes of both sides. If only the left side was updated, dirs_.left.updated
    // decides alone. If the right side was also deleted, dirs_.right.deleted must give the same
    // direction, or the item becomes a conflict.
    void setDirection(FileSystemObject& item, SideChange changeLeft, SideChange changeRight) const
    {
        const std::optional<SyncDirection> dirLeft = mapChange(changeLeft, dirs_.left);
        const std::optional<SyncDirection> dirRight = mapChange(changeRight, dirs_.right);
        if (dirLeft && dirRight)
        {
            if (*dirLeft == *dirRight)
                item.setSyncDir(*dirLeft);
            else
                item.setSyncDirConflict(txtBothSidesChanged_);
        }
        else if (dirLeft)
            item.setSyncDir(*dirLeft);
        else if (dirRight)
            item.setSyncDir(*dirRight);
        else
            item.setSyncDirConflict(txtNoSideChanged_);
    }

    void processFile(FilePair& file, const InSyncFolder* dbFolder) const
    {
        const CompareCategory category = file.getCategory();
        if (category == CompareCategory::equal)
            return;
        if (category == CompareCategory::conflict)
            return file.setSyncDirConflict(file.getCategoryNote());
        // A leftover direction goes before the database: the record is not even looked up.
        if (const std::optional<SyncDirection> leftover = getLeftoverDirection(file))
            return file.setSyncDir(*leftover);

        const auto [dbLeft, dbRight] = lookUpBoth(dbFolder ? &dbFolder->files : nullptr, file);
        // Left and right name lead to two different records, so there is no common earlier state
        // to compare with.
        if (dbLeft && dbRight && dbLeft != dbRight)
            return file.setSyncDirConflict(txtDbAmbiguous_);
        // Past the check above, two non-null pointers are equal, so testing whichever is set
        // covers both sides.
        if (const InSyncFile* dbFile = dbLeft ? dbLeft : dbRight)
            if (!isFileInSync(*dbFile, cmpVar_, fileTimeTolerance_, ignoreTimeShiftMinutes_))
                return file.setSyncDirConflict(txtDbNotInSync_);

        // Example: a file recorded as "a" is renamed to "b" on the left. The left name has no
        // record and counts as updated instead of created; the right side still matches "a" and
        // counts as none. The result is dirs_.left.updated.
        const bool moved = category == CompareCategory::differentNames || file.getMovePartner();
        setDirection(file, getFileChange<SelectSide::left>(file, dbLeft, moved), getFileChange<SelectSide::right>(file, dbRight, moved));
    }

    void processLink(SymlinkPair& link, const InSyncFolder* dbFolder) const
    {
        const CompareCategory category = link.getCategory();
        if (category == CompareCategory::equal)
            return;
        if (category == CompareCategory::conflict)
            return link.setSyncDirConflict(link.getCategoryNote());

        const auto [dbLeft, dbRight] = lookUpBoth(dbFolder ? &dbFolder->symlinks : nullptr, link);
        if (dbLeft && dbRight && dbLeft != dbRight)
            return link.setSyncDirConflict(txtDbAmbiguous_);
        if (const InSyncSymlink* dbLink = dbLeft ? dbLeft : dbRight)
            if (!isSymlinkInSync(*dbLink, cmpVar_, fileTimeTolerance_, ignoreTimeShiftMinutes_))
                return link.setSyncDirConflict(txtDbNotInSync_);

        // Move partners exist for files only, so a link counts as moved just when its two names
        // differ.
        const bool moved = category == CompareCategory::differentNames;
        setDirection(link, getLinkChange<SelectSide::left>(link, dbLeft, moved), getLinkChange<SelectSide::right>(link, dbRight, moved));
    }

    void processDir(FolderPair& folder, const InSyncFolder* dbFolder) const
    {
        const CompareCategory category = folder.getCategory();
        // Here the direction goes to the whole subtree, and the walk ends: the children are not
        // compared with their records.
        if (const std::optional<SyncDirection> leftover = getLeftoverDirection(folder))
            return setSyncDirectionRec(*leftover, folder);

        const auto [dbLeft, dbRight] = lookUpBoth(dbFolder ? &dbFolder->folders : nullptr, folder);
        if (dbLeft && dbRight && dbLeft != dbRight)
        {
            // An equal folder needs no direction itself, but its children still get the conflict,
            // since it is unclear which record folder they belong to.
            if (category != CompareCategory::equal)
                folder.setSyncDirConflict(txtDbAmbiguous_);
            setConflictRecursive(txtDbAmbiguous_, folder);
            return;
        }

        if (category == CompareCategory::conflict)
            folder.setSyncDirConflict(folder.getCategoryNote());
        else if (category != CompareCategory::equal)
        {
            const bool renamed = category == CompareCategory::differentNames;
            setDirection(folder, getFolderChange<SelectSide::left>(folder, dbLeft, renamed),
                         getFolderChange<SelectSide::right>(folder, dbRight, renamed));
        }
        // The children are visited even if the folder is equal or in conflict, as they may have
        // changes of their own. If both pointers are set, they are the same here.
        recurse(folder, dbLeft ? dbLeft : dbRight);
    }

    const DirectionByChange dirs_;
    const CompareVariant cmpVar_;
    const int fileTimeTolerance_;
    const std::vector<unsigned int> ignoreTimeShiftMinutes_;
    const Utf8String txtBothSidesChanged_;
    const Utf8String txtNoSideChanged_;
    const Utf8String txtDbNotInSync_;
    const Utf8String txtDbAmbiguous_;
};

//--------------------------------------------------------------------------------------------------

class MoveDetection
{
public:
    explicit MoveDetection(const BaseFolderPair& baseFolder) :
        cmpVar_(baseFolder.getCompVariant()),
        fileTimeTolerance_(baseFolder.getFileTimeTolerance()),
        ignoreTimeShiftMinutes_(baseFolder.getIgnoredTimeShift())
    {
    }

    // Indexing needs the complete lists, so collect must finish first. It also clears duplicate
    // prints, which therefore happens even if the function returns early. The object is meant for
    // one run, since its lists and maps are not emptied.
    void run(BaseFolderPair& baseFolder, const InSyncFolder& dbRoot)
    {
        collect(baseFolder, &dbRoot, &dbRoot);

        indexByPrint<SelectSide::left>(filesLeft_, byPrintLeft_);
        indexByPrint<SelectSide::right>(filesRight_, byPrintRight_);

        // A side can offer candidates by record or by print. One filled index per side is enough
        // to go on, and they need not be of the same kind.
        if ((byRecordLeft_.empty() && byPrintLeft_.empty()) || (byRecordRight_.empty() && byPrintRight_.empty()))
            return; // a move needs a candidate on both sides

        matchRecords(dbRoot);
    }

private:
    // A file with its print on one side, and whether it exists on that side only.
    struct PrintedFile
    {
        uint64_t print;
        FilePair* file;
        bool oneSided;
    };

    // Gathers the files of a folder and its subfolders. The record folder is tracked per side,
    // because a folder with two names may have its record under either one.
    void collect(ContainerObject& con, const InSyncFolder* dbFolderLeft, const InSyncFolder* dbFolderRight)
    {
        for (FilePair* file : con.files())
        {
            // Partners from an earlier run are dropped, as matchRecord skips files that already
            // have one.
            if (file->getMovePartner())
                file->setMovePartner(nullptr);

            // Files with a print go into the list even if they exist on both sides: they can't be
            // moved, but they can reveal that a print is used twice. A print of 0 means there is
            // none.
            const CompareCategory category = file->getCategory();
            if (!file->isEmpty<SelectSide::left>() && file->getFilePrint<SelectSide::left>() != 0)
                filesLeft_.push_back({file->getFilePrint<SelectSide::left>(), file, category == CompareCategory::leftOnly});
            if (!file->isEmpty<SelectSide::right>() && file->getFilePrint<SelectSide::right>() != 0)
                filesRight_.push_back({file->getFilePrint<SelectSide::right>(), file, category == CompareCategory::rightOnly});

            // Here the file still has its recorded name and is missing on the other side, as
            // happens when the other side moved it. The key is the record's address, so the record
            // tree must not change during the run.
            if (category == CompareCategory::leftOnly && dbFolderLeft)
                if (const InSyncFile* dbFile = lookUp(dbFolderLeft->files, file->getItemName<SelectSide::left>()))
                    byRecordLeft_.emplace(dbFile, file);
            if (category == CompareCategory::rightOnly && dbFolderRight)
                if (const InSyncFile* dbFile = lookUp(dbFolderRight->files, file->getItemName<SelectSide::right>()))
                    byRecordRight_.emplace(dbFile, file);
        }

        for (FolderPair* folder : con.subfolders())
        {
            const PathString& nameLeft = folder->getItemName<SelectSide::left>();
            const PathString& nameRight = folder->getItemName<SelectSide::right>();
            const InSyncFolder* subLeft = dbFolderLeft ? lookUp(dbFolderLeft->folders, nameLeft) : nullptr;
            // The lookup on the left is reused when both the record folder and the name are the
            // same, which saves a second search.
            const InSyncFolder* subRight = dbFolderLeft == dbFolderRight && nameLeft == nameRight ? subLeft :
                                           dbFolderRight ? lookUp(dbFolderRight->folders, nameRight) : nullptr;
            collect(*folder, subLeft, subRight);
        }
    }

    // A print held by more than one file (hard links) identifies none of them. The files are sorted by
    // the prints read while they were collected, so none is visited again but to clear its print.
    template <SelectSide side>
    static void indexByPrint(std::vector<PrintedFile>& files, std::unordered_map<uint64_t, FilePair*>& byPrint)
    {
        // Sorting puts equal prints side by side. With prints 5, 5, 9 the first run has length 2
        // and both files lose their print; the second has length 1, and its file is indexed if it
        // is one-sided.
        std::sort(files.begin(), files.end(), [](const PrintedFile& lhs, const PrintedFile& rhs) { return lhs.print < rhs.print; });
        for (auto it = files.begin(); it != files.end();)
        {
            const uint64_t print = it->print;
            const auto runEnd = std::find_if(it + 1, files.end(), [&](const PrintedFile& entry) { return entry.print != print; });
            if (runEnd - it > 1)
                std::for_each(it, runEnd, [](const PrintedFile& entry) { entry.file->clearFilePrint<side>(); });
            else if (it->oneSided)
                byPrint.emplace(print, it->file);
            it = runEnd;
        }
    }

    // Finds the file on one side that may belong to a record. A file under the recorded name comes
    // first; the print is tried only if there is none. If that first file fails the attribute
    // check, no search by print follows.
    template <SelectSide side>
    static FilePair* findCandidate(const InSyncFile& dbFile, const std::unordered_map<const InSyncFile*, FilePair*>& byRecord,
                                   const std::unordered_map<uint64_t, FilePair*>& byPrint)
    {
        FilePair* file = nullptr;
        if (auto it = byRecord.find(&dbFile); it != byRecord.end())
            file = it->second;
        else if (const uint64_t print = side == SelectSide::left ? dbFile.filePrintLeft : dbFile.filePrintRight; print != 0)
            if (auto it2 = byPrint.find(print); it2 != byPrint.end())
                file = it2->second;
        if (!file)
            return nullptr;

        // exactly the state's attributes: a moved file is unchanged
        const int64_t dbTime = side == SelectSide::left ? dbFile.modTimeLeft : dbFile.modTimeRight;
        // No tolerance is applied here, unlike in getFileChange: a time off by one unit already
        // rules the candidate out.
        if (file->getFileSize<side>() != dbFile.fileSize || file->getLastWriteTime<side>() != dbTime)
            return nullptr;
        return file;
    }

    void matchRecords(const InSyncFolder& dbFolder)
    {
        // The loop must bind by reference: byRecordLeft_ and byRecordRight_ are searched by the
        // address of the record, which a copy would not share.
        for (const auto& [itemName, dbFile] : dbFolder.files)
            matchRecord(dbFile);
        for (const auto& [folderName, dbSub] : dbFolder.folders)
            matchRecords(dbSub);
    }

    // Joins the left-only and right-only file that stem from the same record. In the usual case
    // one is found by its old name and the other by its print under a new one.
    void matchRecord(const InSyncFile& dbFile)
    {
        if (!isFileInSync(dbFile, cmpVar_, fileTimeTolerance_, ignoreTimeShiftMinutes_))
            return;
        FilePair* fileLeft = findCandidate<SelectSide::left>(dbFile, byRecordLeft_, byPrintLeft_);
        if (!fileLeft)
            return;
        FilePair* fileRight = findCandidate<SelectSide::right>(dbFile, byRecordRight_, byPrintRight_);
        if (!fileRight)
            return;
        // An earlier record may have used one of these files already. The indexes are not updated
        // after a match, so partner and category are checked again here.
        if (fileLeft->getMovePartner() || fileRight->getMovePartner() ||
            fileLeft->getCategory() != CompareCategory::leftOnly || fileRight->getCategory() != CompareCategory::rightOnly)
            return;

        // In different folders the two pairs stay separate and are only linked; processFile then
        // treats both as moved.
        if (&fileLeft->parent() != &fileRight->parent())
            return fileLeft->setMovePartner(fileRight);

        // Renamed within its folder: one pair holding both names.
        const bool sameActive = fileLeft->isActive() == fileRight->isActive();
        fileLeft->markSyncedToRight(fileLeft->getFileSize<SelectSide::left>(),
                                    fileRight->getLastWriteTime<SelectSide::right>(),
                                    fileLeft->getLastWriteTime<SelectSide::left>(),
                                    fileRight->getFilePrint<SelectSide::right>(),
                                    fileLeft->getFilePrint<SelectSide::left>(),
                                    fileRight->isFollowedSymlink<SelectSide::right>(),
                                    fileLeft->isFollowedSymlink<SelectSide::left>());
        fileLeft->setItemNameRight(fileRight->getItemName<SelectSide::right>());
        // If just one of the two was active, the merged pair is left inactive, so a file that was
        // excluded isn't synchronized because of the merge.
        if (!sameActive)
            fileLeft->setActive(false);
        // Must come last: the name, time and print of the right side are read from this pair
        // above.
        fileRight->removeRightSide();
    }

    const CompareVariant cmpVar_;
    const int fileTimeTolerance_;
    const std::vector<unsigned int> ignoreTimeShiftMinutes_;

    // Working data of one run: collect fills the lists and the record maps, indexByPrint the print
    // maps. The FilePair pointers are not owned and refer to the folder tree.
    std::vector<PrintedFile> filesLeft_;
    std::vector<PrintedFile> filesRight_;
    std::unordered_map<const InSyncFile*, FilePair*> byRecordLeft_;
    std::unordered_map<const InSyncFile*, FilePair*> byRecordRight_;
    std::unordered_map<uint64_t, FilePair*> byPrintLeft_;
    std::unordered_map<uint64_t, FilePair*> byPrintRight_;
};
}

void SetSyncDirViaChanges::execute(BaseFolderPair& baseFolder, const InSyncFolder& dbFolder, const DirectionByChange& dirs)
{
    ViaChangesPass(baseFolder, dirs).recurse(baseFolder, &dbFolder);
}

// Changes the tree itself by setting partners and merging renamed pairs, but assigns no
// directions.
void detectMovedFiles(BaseFolderPair& baseFolder, const InSyncFolder& dbFolder)
{
    MoveDetection(baseFolder).run(baseFolder, dbFolder);
}
}
