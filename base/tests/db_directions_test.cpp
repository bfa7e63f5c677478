/*
 * Checks how the two-way sync derives a direction for each item by holding its present state
 * against the record of the last synchronization. Each test builds a tree of pairs and a tree of
 * records beside it, matched by name and folder, then runs the code and reads direction, conflict
 * text or move partner from the pairs. Tests that go through runWithState cover move detection
 * followed by the change rules. The others call SetSyncDirViaChanges or detectMovedFiles directly
 * to look at one of these steps alone.
 */
#include "base/algorithm.h"
#include "base/db_directions.h"
#include "base/sync_operation.h"
#include "base/tests/model_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using namespace test;
using Dir = SyncDirection;

// These three reasons are passed through conflictText before they are compared with an item's
// text, while bothSidesChanged is compared as it stands.
const wchar_t* const reasonNoChange = L"No change since last synchronization.";
const wchar_t* const reasonNotInSync = L"The database entry is not in sync, considering current settings.";
const wchar_t* const reasonAmbiguous = L"The database entry is ambiguous.";
const Utf8String bothSidesChanged = "Both sides have changed since last synchronization.";

// Takes both times first and the prints last, so that most tests can leave the prints out; the
// aggregate below wants each time followed by its own print. Swapping two of these integers would
// still compile.
InSyncFile dbFile(int64_t timeLeft, int64_t timeRight, uint64_t size, CompareVariant cmpVar = CompareVariant::timeAndSize,
                  uint64_t printLeft = 0, uint64_t printRight = 0)
{
    return {timeLeft, printLeft, timeRight, printRight, cmpVar, size};
}

DirectionByChange twoWay()
{
    // std::get throws if the default for twoWay holds another kind of directions, so the tests
    // stop here instead of running with the wrong rules.
    return std::get<DirectionByChange>(getDefaultDirections(SyncVariant::twoWay));
}

// The whole pass as the comparison runs it: moves first, then the changes.
void runWithState(BaseFolderPair& base, const InSyncFolder& dbRoot, const DirectionByChange& dirs = twoWay())
{
    // The pass takes the state through a shared pointer, so it gets its own copy and the caller's
    // records stay as they were.
    auto state = std::make_shared<InSyncFolder>(dbRoot);
    RecordingCallback callback;
    determineSyncDirections({{&base, dirs}}, {}, callback,
                            [&](const std::vector<const BaseFolderPair*>&, const DeviceParallelOps&, PhaseCallback&)
                            {
                                // Hands over the prepared records under the address of the pair;
                                // the pass looks up the state of a pair by that key.
                                return LastSyncStates{{&base, state}};
                            });
    // A warning would mean that the pass met something the test did not set up, so it fails the
    // test even if the directions are right.
    EXPECT_TRUE(callback.warnings.empty());
}

// Each row: the file as the comparison found it, its record (if any) and the outcome.
TEST(DbDirections, InSyncTableForFiles)
{
    // At most one of reason and text is set: reason for a text that goes through conflictText,
    // text for one compared directly. With neither, the item must carry no conflict text. cmpVar
    // is the variant in use now, which may differ from the one stored in the record.
    struct Case
    {
        const char* what;
        const char* nameLeft; // empty: missing on the left
        int64_t timeLeft;
        const char* nameRight;
        int64_t timeRight;
        ContentResult result;
        std::optional<InSyncFile> record;
        Dir dir;
        const wchar_t* reason = nullptr;
        const Utf8String* text = nullptr;
        CompareVariant cmpVar = CompareVariant::timeAndSize;
    };
    // Sizes are 10 throughout, so only times, names and variants decide. In the first row the left
    // time went from 100 to 200 while the right still equals its record, so the left change goes
    // to the right. In the time shift row 3700 - 100 = 3600 s, which is exactly the 60 minutes
    // ignored. A record is first tested for being in sync under the present variant: times of 100
    // and 500 fail by time but pass by size, and a record made by time proves nothing about
    // content.
    const Case cases[] = {
        {"changed on the left", "f", 200, "f", 100, ContentResult::leftNewer, dbFile(100, 100, 10), Dir::right},
        {"changed on the right", "f", 100, "f", 200, ContentResult::rightNewer, dbFile(100, 100, 10), Dir::left},
        {"changed on both sides", "f", 200, "f", 300, ContentResult::rightNewer, dbFile(100, 100, 10), Dir::none, nullptr, &bothSidesChanged},
        {"within the tolerance", "f", 102, "f", 100, ContentResult::leftNewer, dbFile(100, 100, 10), Dir::none, reasonNoChange},
        {"one ignored time shift", "f", 3700, "f", 100, ContentResult::leftNewer, dbFile(100, 100, 10), Dir::none, reasonNoChange},
        {"deleted on the right", "f", 100, "", 0, ContentResult::notCompared, dbFile(100, 100, 10), Dir::left},
        {"deleted on the left", "", 0, "f", 100, ContentResult::notCompared, dbFile(100, 100, 10), Dir::right},
        {"new on the left", "f", 100, "", 0, ContentResult::notCompared, std::nullopt, Dir::right},
        {"new on both sides", "f", 100, "f", 200, ContentResult::rightNewer, std::nullopt, Dir::none, nullptr, &bothSidesChanged},
        {"record not in sync", "f", 100, "f", 200, ContentResult::rightNewer, dbFile(100, 500, 10), Dir::none, reasonNotInSync},
        // the tolerance is 2 s: a record whose times lie exactly that far apart was in sync, one more second is not
        {"record in sync at the tolerance", "f", 200, "f", 102, ContentResult::leftNewer, dbFile(100, 102, 10), Dir::right},
        {"record beyond the tolerance", "f", 200, "f", 103, ContentResult::leftNewer, dbFile(100, 103, 10), Dir::none, reasonNotInSync},
        {"in sync when compared by size now", "f", 600, "f", 500, ContentResult::different, dbFile(100, 500, 10), Dir::right, nullptr, nullptr, CompareVariant::size},
        {"by content once, by time now", "f", 100, "f", 500, ContentResult::rightNewer, dbFile(100, 100, 10, CompareVariant::content), Dir::left},
        {"by time once, by content now", "f", 100, "f", 100, ContentResult::different, dbFile(100, 100, 10), Dir::none, reasonNotInSync, nullptr, CompareVariant::content},
        {"leftover temporary file", "f-0a9b.mwr_tmp", 100, "", 0, ContentResult::notCompared, dbFile(100, 100, 10), Dir::left},
        {"new leftover temporary file", "f-0a9b.mwr_tmp", 100, "", 0, ContentResult::notCompared, std::nullopt, Dir::left},
        {"new file of a temporary's ending", "f.mwr_tmp", 100, "", 0, ContentResult::notCompared, std::nullopt, Dir::right},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new base for each row keeps the files of earlier rows out of the move detection. The 2
        // is the time tolerance in seconds and the 60 a time shift in minutes to be ignored.
        auto base = makeBaseFolderPair(c.cmpVar, 2, {60});
        FilePair& file = base->addFile(c.nameLeft, fileAttr(c.timeLeft, 10), c.nameRight, fileAttr(c.timeRight, 10));
        file.setContentResult(c.result);
        InSyncFolder dbRoot;
        // The record is filed under the name of the side that exists, the left one if both do. For
        // the row "deleted on the left" that is the right name, without which the file would look
        // new.
        if (c.record)
            dbRoot.files.emplace(*c.nameLeft ? c.nameLeft : c.nameRight, *c.record);
        runWithState(*base, dbRoot);

        EXPECT_EQ(file.getSyncDir(), c.dir);
        // Every row that expects no direction also expects a text, so an undecided item cannot
        // pass without its explanation.
        if (c.reason)
            EXPECT_EQ(file.getSyncDirConflict(), conflictText(c.reason));
        else if (c.text)
            EXPECT_EQ(file.getSyncDirConflict(), *c.text);
        else
            EXPECT_TRUE(file.getSyncDirConflict().empty());
    }
}

TEST(DbDirections, SizeChangeAndAmbiguousRecords)
{
    auto base = makeBaseFolderPair();
    // All times are 100 and only the left size differs from the recorded 10, so a change of size
    // alone must count as a change on the left.
    FilePair& resized = base->addFile("s", fileAttr(100, 11), "s", fileAttr(100, 10));
    resized.setContentResult(ContentResult::different);
    // The left name finds the record "a" and the right name the record "A". With two records for
    // one pair there is no telling which one describes it, so no direction may be derived, even
    // though the contents are equal.
    FilePair& twoNames = base->addFile("a", fileAttr(100, 10), "A", fileAttr(100, 10));
    twoNames.setContentResult(ContentResult::equal);
    FolderPair& folder = base->addFolder("d", {}, "D", {});
    // Nothing below an ambiguous folder can be looked up in the records either, so this file takes
    // over the folder's reason.
    FilePair& belowAmbiguous = folder.addFileLeftOnly("x", fileAttr(1, 1));
    // An equal pair needs no direction, so it stays free of conflict text even below the ambiguous
    // folder.
    FilePair& equalBelow = folder.addFile("e", fileAttr(1, 1), "e", fileAttr(1, 1));
    equalBelow.setContentResult(ContentResult::equal);

    InSyncFolder dbRoot;
    dbRoot.files.emplace("s", dbFile(100, 100, 10));
    dbRoot.files.emplace("a", dbFile(100, 100, 10));
    dbRoot.files.emplace("A", dbFile(100, 100, 10));
    dbRoot.folders.emplace("d", InSyncFolder());
    dbRoot.folders.emplace("D", InSyncFolder());
    SetSyncDirViaChanges::execute(*base, dbRoot, twoWay());

    EXPECT_EQ(resized.getSyncDir(), Dir::right);
    EXPECT_EQ(twoNames.getSyncDirConflict(), conflictText(reasonAmbiguous));
    EXPECT_EQ(folder.getSyncDirConflict(), conflictText(reasonAmbiguous));
    EXPECT_EQ(belowAmbiguous.getSyncDirConflict(), conflictText(reasonAmbiguous));
    EXPECT_TRUE(equalBelow.getSyncDirConflict().empty());
}

TEST(DbDirections, FoldersAndLinks)
{
    auto base = makeBaseFolderPair();
    FolderPair& deletedRight = base->addFolderLeftOnly("gone", {});
    FolderPair& created = base->addFolderRightOnly("new", {});
    // The record is named "Ren" like the left side, so it is the right side that was renamed and
    // its spelling wins.
    FolderPair& renamed = base->addFolder("Ren", {}, "ren", {});
    // This folder has no record and would otherwise count as new on the left and be copied to the
    // right. Its temporary name turns the direction round, so that it is removed.
    FolderPair& tmp = base->addFolderLeftOnly("RecycleBin~00ff.mwr_tmp", {});
    // The name of this file is an ordinary one; it goes left only because its folder does.
    FilePair& inTmp = tmp.addFileLeftOnly("z", fileAttr(1, 1));
    FolderPair& unchanged = base->addFolder("same", {}, "same", {});
    FilePair& nested = unchanged.addFile("n", fileAttr(200, 1), "n", fileAttr(100, 1));
    nested.setContentResult(ContentResult::leftNewer);

    // The record holds 100 for both sides and the right link now has 900, so the change goes left.
    SymlinkPair& link = base->addSymlink("l", {100}, "l", {900});
    link.setContentResult(ContentResult::rightNewer);
    // Both links are equal in time today, but the recorded times 100 and 500 are too far apart for
    // the record to have been in sync, so it cannot show which side changed.
    SymlinkPair& linkNotInSync = base->addSymlink("k", {100}, "k", {100});
    linkNotInSync.setContentResult(ContentResult::leftNewer);

    InSyncFolder dbRoot;
    // Indexing creates an empty folder record, which is enough to say that the folder existed at
    // the last synchronization. "new" gets none and therefore counts as created.
    dbRoot.folders["gone"];
    dbRoot.folders["Ren"];
    dbRoot.folders["same"].files.emplace("n", dbFile(100, 100, 1));
    dbRoot.symlinks.emplace("l", InSyncSymlink{100, 100, CompareVariant::timeAndSize});
    dbRoot.symlinks.emplace("k", InSyncSymlink{100, 500, CompareVariant::timeAndSize});
    SetSyncDirViaChanges::execute(*base, dbRoot, twoWay());

    EXPECT_EQ(deletedRight.getSyncDir(), Dir::left);  // right.deleted
    EXPECT_EQ(created.getSyncDir(), Dir::left);       // right.created
    EXPECT_EQ(renamed.getSyncDir(), Dir::left);       // right side renamed: right.updated
    EXPECT_EQ(tmp.getSyncDir(), Dir::left);
    EXPECT_EQ(inTmp.getSyncDir(), Dir::left);
    EXPECT_EQ(nested.getSyncDir(), Dir::right);       // found through the folder's record
    EXPECT_EQ(link.getSyncDir(), Dir::left);
    EXPECT_EQ(linkNotInSync.getSyncDirConflict(), conflictText(reasonNotInSync));
}

TEST(DbDirections, RenameInOneFolderBecomesOnePair)
{
    auto base = makeBaseFolderPair();
    // The results of both calls are dropped on purpose: the pass turns the two pairs into one, so
    // a reference to either might not outlive it.
    base->addFileLeftOnly("new.txt", fileAttr(100, 10, 77));
    base->addFileRightOnly("old.txt", fileAttr(100, 10, 55));
    InSyncFolder dbRoot;
    // The left print 77 leads from the record to new.txt and the right print 55 to old.txt. Both
    // files match the recorded time and size as well, so they are the same file under two names.
    dbRoot.files.emplace("old.txt", dbFile(100, 100, 10, CompareVariant::timeAndSize, 77, 55));
    runWithState(*base, dbRoot);

    // Must hold before the first element is read, hence the assertion that ends the test.
    ASSERT_EQ(base->files().size(), 1u);
    const FilePair& file = *base->files()[0];
    EXPECT_EQ(file.getStoredItemName<L>(), "new.txt");
    EXPECT_EQ(file.getStoredItemName<R>(), "old.txt");
    EXPECT_EQ(file.getCategory(), CompareCategory::differentNames);
    EXPECT_EQ(file.getFilePrint<R>(), 55u);
    EXPECT_EQ(file.getSyncDir(), Dir::right); // left.updated
    EXPECT_EQ(file.getSyncOperation(), SyncOperation::renameRight);
}

TEST(DbDirections, MoveAcrossFoldersGivesMovePartners)
{
    // The prints 6 and 5 of the record find the target on the left and the source on the right. As
    // the two lie in different folders they cannot become one pair as in a plain rename, so they
    // stay two items linked as partners.
    auto base = makeBaseFolderPair();
    FolderPair& from = base->addFolder("a", {}, "a", {});
    FilePair& source = from.addFileRightOnly("x", fileAttr(100, 10, 5)); // still at the old place on the right
    FolderPair& to = base->addFolder("b", {}, "b", {});
    FilePair& target = to.addFileLeftOnly("x", fileAttr(100, 10, 6)); // moved on the left
    InSyncFolder dbRoot;
    dbRoot.folders["a"].files.emplace("x", dbFile(100, 100, 10, CompareVariant::timeAndSize, 6, 5));
    dbRoot.folders["b"];
    runWithState(*base, dbRoot);

    EXPECT_EQ(source.getMovePartner(), &target);
    // Both halves must point the same way, since together they are one move on the right side:
    // moveRightFrom at the old place and moveRightTo at the new one.
    EXPECT_EQ(source.getSyncDir(), Dir::right);
    EXPECT_EQ(target.getSyncDir(), Dir::right);
    EXPECT_EQ(target.getSyncOperation(), SyncOperation::moveRightTo);
    EXPECT_EQ(source.getSyncOperation(), SyncOperation::moveRightFrom);
    EXPECT_EQ(from.getSyncOperation(), SyncOperation::equal);

    // a new pass starts from scratch: the old partners are unlinked first
    source.setActive(false);
    // Without any record no move can be found, so a partner still set after this call could only
    // be left over from the pass before.
    InSyncFolder empty;
    detectMovedFiles(*base, empty);
    EXPECT_EQ(source.getMovePartner(), nullptr);
}

TEST(DbDirections, HardLinksAreNeverMatchedAsMoves)
{
    auto base = makeBaseFolderPair();
    FolderPair& other = base->addFolder("o", {}, "o", {});
    // Both names have print 9, which is also the left print in the record, so either could be
    // taken for the moved file. The pass sets a print that occurs twice on one side to 0, and
    // neither is matched.
    FilePair& link1 = other.addFileLeftOnly("h1", fileAttr(100, 10, 9)); // one file, two names
    FilePair& link2 = other.addFileLeftOnly("h2", fileAttr(100, 10, 9));
    FilePair& old = base->addFileRightOnly("h", fileAttr(100, 10, 3));
    InSyncFolder dbRoot;
    dbRoot.files.emplace("h", dbFile(100, 100, 10, CompareVariant::timeAndSize, 9, 3));
    dbRoot.folders["o"];
    runWithState(*base, dbRoot);

    EXPECT_EQ(link1.getFilePrint<L>(), 0u);
    EXPECT_EQ(link2.getFilePrint<L>(), 0u);
    EXPECT_EQ(link1.getMovePartner(), nullptr);
    EXPECT_EQ(link2.getMovePartner(), nullptr);
    EXPECT_EQ(old.getMovePartner(), nullptr);
    // Without a partner the file is judged by its record alone: it was on both sides and is now
    // missing on the left.
    EXPECT_EQ(old.getSyncDir(), Dir::right); // left.deleted: deleted on the right too
}

TEST(DbDirections, MoveNeedsTheExactStateOnBothSides)
{
    // linked says whether the two files must become partners. The record is always time 100 and
    // size 10, and only the target on the left departs from it.
    struct Case
    {
        const char* what;
        int64_t targetTime;
        uint64_t targetSize;
        bool linked;
    };
    const Case cases[] = {
        {"exact", 100, 10, true},
        {"time within the tolerance is still a change", 101, 10, false},
        {"other size", 100, 11, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto base = makeBaseFolderPair();
        FilePair& source = base->addFolder("a", {}, "a", {}).addFileRightOnly("x", fileAttr(100, 10, 5));
        // The name differs from the source as well as the folder, so the match can rest only on
        // print, time and size.
        FilePair& target = base->addFolder("b", {}, "b", {}).addFileLeftOnly("y", fileAttr(c.targetTime, c.targetSize, 6));
        InSyncFolder dbRoot;
        dbRoot.folders["a"].files.emplace("x", dbFile(100, 100, 10, CompareVariant::timeAndSize, 6, 5));
        // Called alone, since only the links matter here and no directions need to be set.
        detectMovedFiles(*base, dbRoot);
        EXPECT_EQ(source.getMovePartner() == &target, c.linked);
    }
}
}
}
